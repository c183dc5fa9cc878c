#pragma once

#include <optional>

// The keyboard queue's code for a key that types no character, by the key's virtual-key code
// (F1..F12 are 112..123, the cursor and editing keys 33..46). Keys not in the table give none.
std::optional<char> KeyBufferCodeForVirtualKey(int virtualKey);

// The virtual-key code of a Qt key, 0 for keys the queue does not know.
int VirtualKeyOfQtKey(int qtKey);

// The code the queue stores for Enter typed as a character.
constexpr char kEnterCode = 23;
