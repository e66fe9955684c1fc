// The fuzz build's process end: ERROR's exit becomes an exception that the
// target catches, so one fatal input does not end the fuzzing run.
#pragma once

struct ProcessEnd {
  int status;
};
