/*
 * Translates keys in two steps: VirtualKeyOfQtKey gives the virtual-key code of a Qt key, and
 * KeyBufferCodeForVirtualKey gives the queue's code for that. Function keys are computed from
 * their consecutive numbers, the editing keys looked up in tables. An unknown Qt key becomes 0,
 * which the second step answers with nullopt, so the two can be chained without a check between
 * them.
 */
#include "KeyCodes.h"

#include <Qt>

#include <array>
#include <utility>

namespace {

constexpr int kF1 = 112;
constexpr int kF12 = 123;

// Virtual-key code first, queue code second. The codes 13 to 22 follow the 1 to 12 of the function
// keys and end before kEnterCode, so no two keys share one.
constexpr std::array<std::pair<int, char>, 10> kEditingKeys = {{{37, 13},
                                                                {39, 14},
                                                                {38, 15},
                                                                {40, 16},
                                                                {36, 17},
                                                                {35, 18},
                                                                {33, 19},
                                                                {34, 20},
                                                                {45, 21},
                                                                {46, 22}}};

// Each virtual-key code here must also stand in kEditingKeys, or the key is lost in the second
// step.
constexpr std::array<std::pair<int, int>, 10> kQtEditingKeys = {{{Qt::Key_Left, 37},
                                                                 {Qt::Key_Right, 39},
                                                                 {Qt::Key_Up, 38},
                                                                 {Qt::Key_Down, 40},
                                                                 {Qt::Key_Home, 36},
                                                                 {Qt::Key_End, 35},
                                                                 {Qt::Key_PageUp, 33},
                                                                 {Qt::Key_PageDown, 34},
                                                                 {Qt::Key_Insert, 45},
                                                                 {Qt::Key_Delete, 46}}};

} // namespace

std::optional<char> KeyBufferCodeForVirtualKey(int virtualKey) {
    if (virtualKey >= kF1 && virtualKey <= kF12) {
        // F1 gives 112 - 111 = 1, F12 gives 12.
        return static_cast<char>(virtualKey - 111);
    }
    for (const auto& [key, code] : kEditingKeys) {
        if (key == virtualKey) {
            return code;
        }
    }
    return std::nullopt;
}

int VirtualKeyOfQtKey(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return kF1 + (qtKey - Qt::Key_F1);
    }
    for (const auto& [key, virtualKey] : kQtEditingKeys) {
        if (key == qtKey) {
            return virtualKey;
        }
    }
    return 0;
}
