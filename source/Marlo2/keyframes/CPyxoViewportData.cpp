#include "keyframes/CPyxoViewportData.h"

#include "keyframes/CPyxoStreamReader.h"

namespace {

// From version 6 every view starts with its name's length (an int).
constexpr std::size_t kViewBytes = 4;

}  // namespace

const CPyxoViewportUserData* CPyxoViewportData::View(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_views[static_cast<std::size_t>(index)].get();
}

int CPyxoViewportData::Read(XG_BinaryArchive& archive, int version) {
  m_views.clear();
  CPyxoStreamReader in(archive, version);
  int count = 0;
  // Older views carry nothing in the stream, so the bytes left cannot bound
  // their count; a fixed limit does.
  const bool counted = version >= 6 ? in.Count(kPyxoAlways, count, kViewBytes)
                                    : in.Count(kPyxoAlways, count, 0, kMaxViewsWithoutFields);
  if (!counted) return 0;
  // A view that failed is kept as far as it was read; nothing after it can
  // be trusted, so reading stops there.
  for (int i = 0; i < count; ++i) {
    auto view = std::make_unique<CPyxoViewportUserData>();
    const bool read = view->Read(archive, version) != 0;
    m_views.push_back(std::move(view));
    if (!read) break;
  }
  return 1;
}
