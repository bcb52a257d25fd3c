#pragma once

// Whether the session bus's daemon answers within `waitMs` milliseconds. A daemon that hangs
// (stopped, or stuck) holds up every program that connects to it: Qt connects on the first
// window shown, and waits without end. True where it answers, and also where there is no bus
// to reach or it is reached in a way not checked here (a connection to it fails at once).
bool SessionBusAnswers(int waitMs);

// Makes the program's connection to the session bus one that has failed, without waiting for
// the bus: the program then runs as where there is none. Programs it starts still get the bus.
void LeaveSessionBusAlone();
