#pragma once

#include <QIcon>

// The pictures of the input dialog's buttons, drawn by the program itself. Each icon holds a
// normal picture and a grey one for the disabled button.

// A green check mark, 18 × 18.
QIcon CheckMarkIcon();
// A red prohibition sign over a black exclamation mark, 16 × 16.
QIcon ProhibitionIcon();

constexpr int kCheckMarkSize = 18;
constexpr int kProhibitionSize = 16;
