#pragma once

namespace platform {

// Makes SIGINT, SIGTERM and SIGHUP end the event loop as a quit does, so that the app ends
// as it does when closed (its temporary folder removed, its files closed) rather than at once.
// A signal that was ignored when the app started (nohup) stays ignored. Call once, after the application object exists.
void quitOnTerminationSignals();

} // namespace platform
