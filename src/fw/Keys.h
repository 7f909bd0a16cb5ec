// The framework's key codes: the character that a key handler's key text starts with for a key
// that types none (fw::KeyText makes them from Qt's keys).
#pragma once

#include <string_view>

namespace fw::keys {

inline constexpr char kHome = 1;
// The keypad's Enter on the original keyboards; Ctrl+C types it too, which is why some fields
// tell the two apart by the Control modifier.
inline constexpr char kEnter = 3;
inline constexpr char kEnd = 4;
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kPageUp = 11;
inline constexpr char kPageDown = 12;
inline constexpr char kReturn = 13;
inline constexpr char kEscape = 27;
inline constexpr char kLeft = 28;
inline constexpr char kRight = 29;
inline constexpr char kUp = 30;
inline constexpr char kDown = 31;
inline constexpr char kSpace = 32;
// The forward delete key.
inline constexpr char kDelete = 127;

// Whether the key, by its first character, pushes a focused button: Enter, Return or Space.
inline bool IsPushKey(std::string_view key) {
    return !key.empty() && (key[0] == kEnter || key[0] == kReturn || key[0] == kSpace);
}

}  // namespace fw::keys
