#pragma once
// The program's start-up, apart from the event loop: the program's icon, then the four
// windows in their order. The main window comes first and so becomes the application's
// main form; its creation handler runs before the other three exist.

// Needs an initialised Application. Sets Wavoview, AboutBox, Form1 and Form2, then the
// gather window GatherForm, which is not one of the four.
void CreateWavoscanForms();
