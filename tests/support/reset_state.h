// Test-only: returns the run state to its process-start value (all zero).
#pragma once

void reset_state_for_testing();
