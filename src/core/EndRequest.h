#pragma once
// Whether the program has been asked to end (SIGTERM, SIGINT or SIGHUP: a logout, a shutdown, a
// service stop). The signal handler sets it; the link reads it before every frame it would send,
// so that nothing more reaches the instrument from the moment the signal came, even while the
// event loop that will carry out the end has not run yet (a store in progress, say).
namespace endrequest {

// Async-signal-safe: the signal handler calls it.
void Ask() noexcept;
bool Asked() noexcept;
// The request is withdrawn: for a run that carries out more than one end (the tests of the end).
void Withdraw() noexcept;

}  // namespace endrequest
