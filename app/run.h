#pragma once

// Runs the program: the command-line modes or the tray application.
int RunKlokkavard(int argc, char **argv);
