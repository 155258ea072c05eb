// Whether a reconnect runs: connect then takes the child handle reconnect's
// command line may carry as one more argument.
#pragma once

bool ReconnectInProgress();

// Marks a reconnect for the life of the scope, on every way out of it.
class RECONNECT_SCOPE {
 public:
  RECONNECT_SCOPE();
  RECONNECT_SCOPE(const RECONNECT_SCOPE&) = delete;
  RECONNECT_SCOPE& operator=(const RECONNECT_SCOPE&) = delete;
  ~RECONNECT_SCOPE();
};
