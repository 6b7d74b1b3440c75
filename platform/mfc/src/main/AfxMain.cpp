// The entry point of a framework program: it has none of its own, only its
// application object (mfc/AfxWinMain.h).

#include "mfc/AfxWinMain.h"

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
