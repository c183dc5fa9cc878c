#pragma once

class QAction;
class TGrundfenster;

// "Aktion → Spektren öffnen…": puts the item into the window's first menu, after "Start".
// It shows the open dialog; what the user takes there becomes ChosenSpectra, and the readers'
// notes are shown once. Returns the item, which the menu owns.
QAction* InstallOpenSpectraCommand(TGrundfenster& window);

// The handler of that item; the dialog lives while it runs.
void SpektrenOeffnenClick(TGrundfenster& window);
