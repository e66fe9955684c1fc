// Program-wide constants and the phases that main() runs, in their order.
#pragma once

// Records in every residue table and entries in every group list. The record
// after the last residue (the closing record) needs a place too, so a run
// holds at most MAX_RES_NUM - 1 residues.
constexpr int MAX_RES_NUM = 1000;

// Structure codes, printed B, H and C.
constexpr int STRUC_BETA = 0;
constexpr int STRUC_HELIX = 1;
constexpr int STRUC_COIL = 2;

// Shown with one decimal in the banner and the report header.
constexpr double ZEP_VERSION = 2.1;

// With -h, --help or --version among the arguments: prints the usage text or
// the version on standard output and returns the status to end with, 0, or 1
// with a message on standard error when it cannot be written. Otherwise -1:
// the run goes on.
int print_usage_or_version(int argc, char *argv[]);

// A whole run as zep's command line gives it (the phases below in their
// order); the status to end with. Errors end the process through the
// error routine, as in zep itself.
int zep_run(int argc, char *argv[]);

void init();
// Before the banner: with "-o -" the console text goes to standard error.
void read_report_option(int argc, char *argv[]);
void print_header();
void get_user_input(int argc, char *argv[]);
void read_data();
// A warning on standard error when the residue numbers do not go up by one.
void check_numbering();
void read_shifts_tables();
void calc_shift_index();
void predict_struct();
void get_consensus();
void group_struct();
void output_struc();
