#pragma once

// Where the product keeps the codec options a person chose in the codec
// dialog, one key per container under HKEY_CURRENT_USER; the UI plug-in writes
// them and the video encoder (quellmux) starts its codec with them.

// The container's name ("AVI", "MP4", ...) follows the key.
inline constexpr wchar_t kPxmStoredOptionsKey[] =
    L"Software\\Tarrow\\Marlo\\Version 2.0x64\\AviCompressionOptions\\";

// REG_DWORD values but FrameRate (REG_SZ) and PrivateData (REG_BINARY).
inline constexpr wchar_t kPxmStoredCodec[] = L"Codec";
inline constexpr wchar_t kPxmStoredQuality[] = L"Quality";
inline constexpr wchar_t kPxmStoredKeyframeRate[] = L"KeyframeRate";
inline constexpr wchar_t kPxmStoredBitRate[] = L"BitRate";
inline constexpr wchar_t kPxmStoredBitRateMin[] = L"BitRateMin";
inline constexpr wchar_t kPxmStoredBitRateMax[] = L"BitRateMax";
inline constexpr wchar_t kPxmStoredKeepDuration[] = L"KeepDuration";
inline constexpr wchar_t kPxmStoredAspectRatio[] = L"AspectRatio";
inline constexpr wchar_t kPxmStoredFrameRate[] = L"FrameRate";
inline constexpr wchar_t kPxmStoredPrivateDataSize[] = L"PrivateDataSize";
inline constexpr wchar_t kPxmStoredPrivateData[] = L"PrivateData";
