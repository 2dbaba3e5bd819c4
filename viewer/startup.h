#pragma once
// The program's start-up: the program's icon, then the four windows in their order. The
// main window comes first and so becomes the application's main form; its creation
// handler runs before the other three exist.

#include <string>

// Needs an initialised Application. Sets Wavoview, AboutBox, Form1 and Form2, then the
// gather window GatherForm, which is not one of the four, and lets every window open a
// file dropped on it.
void CreateWavoscanForms();

// The whole run of the program after its command line: the application, the windows, the
// file to open once the main window is up (none when empty), the event loop. Returns the
// exit status.
int RunWavoscan(const std::string& file);
