// Runs a function in a child process and captures what it writes on
// standard output and standard error, and how the child ended. For exact
// comparisons of fatal paths, where a death test's regex would be loose.
#pragma once

#include <functional>
#include <string>

#include "support/run_zep.h"

// `body` runs in the child with `input` as its standard input; when it
// returns, the child exits with status 0 after flushing its streams.
RunResult run_in_child(const std::function<void()> &body, const std::string &input = "");
