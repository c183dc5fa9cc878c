#pragma once

class QWidget;

enum class UnsavedLogChoice { Save, EndWithoutSaving, Cancel };

// Asks, over `owner`, what becomes of the log's unsaved rows before the program ends. Escape
// and the dialog's frame answer Cancel.
UnsavedLogChoice askAboutUnsavedLog(QWidget* owner);
