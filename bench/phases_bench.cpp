// Each analysis phase and the report on 999 residues with all four nuclei,
// and the index phase at several sizes to show it stays linear.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/main.h"
#include "driver/state.h"
#include "support/reset_state.h"
#include "synthetic_protein.h"

namespace {

// Reads a synthetic protein of `residues` into the run state and runs the
// phases before `upTo` (1 = after reading, 2 = index, 3 = structure, ...).
void prepare(int residues, int upTo) {
  reset_state_for_testing();
  init();
  static std::string text;
  text = synthetic_protein(residues);
  infp = fmemopen(text.data(), text.size(), "r");
  snprintf(libPath, sizeof libPath, "%s", ZEP_LIBRARY_DIR);
  read_data();
  fclose(infp);
  read_shifts_tables();
  if (upTo > 2) calc_shift_index();
  if (upTo > 3) predict_struct();
  if (upTo > 4) get_consensus();
  if (upTo > 5) group_struct();
}

// Back to coil where structure assignment writes (records 0 .. numData - 1).
void reset_structures() {
  for (ShiftRecord *table : {HA, CA, CO, CB})
    for (int i = 0; i < numData; i++) table[i].struc = STRUC_COIL;
}

void BM_calc_shift_index(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)), 2);
  for (auto _ : state) {
    calc_shift_index();
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
}

void BM_predict_struct(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)), 3);
  for (auto _ : state) {
    reset_structures();  // each run starts from coil, as after init
    predict_struct();
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
}

void BM_get_consensus(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)), 4);
  for (auto _ : state) {
    get_consensus();
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
}

void BM_group_struct(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)), 5);
  for (auto _ : state) {
    group_struct();
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
}

void BM_output_struc(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)), 6);
  // The console confirmation goes to /dev/null; the benchmark's own output
  // keeps the original stream.
  FILE *console = stdout;
  FILE *devnull = fopen("/dev/null", "w");
  char *report = nullptr;
  size_t size = 0;
  for (auto _ : state) {
    outfp = open_memstream(&report, &size);
    stdout = devnull;
    output_struc();
    stdout = console;
    free(report);
    report = nullptr;
  }
  fclose(devnull);
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_calc_shift_index)->Arg(999)->Arg(250)->Arg(500)->Complexity(benchmark::oN);
BENCHMARK(BM_predict_struct)->Arg(999)->Arg(250)->Arg(500)->Complexity(benchmark::oN);
BENCHMARK(BM_get_consensus)->Arg(999)->Arg(250)->Arg(500)->Complexity(benchmark::oN);
BENCHMARK(BM_group_struct)->Arg(999)->Arg(250)->Arg(500)->Complexity(benchmark::oN);
BENCHMARK(BM_output_struc)->Arg(999)->Arg(250)->Arg(500)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
