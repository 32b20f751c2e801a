#pragma once
// Whether this program can start threads at all: a browser page without shared memory cannot,
// and the job queue then runs its work on the threads that wait for it.

namespace engine {

/// True when a thread could be started (tried once, on the first call).
bool threadsAvailable();

}  // namespace engine
