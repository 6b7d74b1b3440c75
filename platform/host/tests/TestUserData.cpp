/*
 * Supplies the out-of-class definitions of the user data: its registration and id.
 */
#include "TestUserData.h"

XG_OBJECT_IMPLEMENT(HostTestUserData, XG_UserData, "{3C1D8E52-7A40-4B9F-A1E6-0D5C2F7B9A13}")

const GUID HostTestUserData::kUserDataId = {
    0x6D2A4F10, 0x93B7, 0x4C21, {0x8E, 0x05, 0x71, 0xA9, 0x3D, 0xC4, 0x5B, 0x62}};
