#pragma once
// The crash report: on a panic, "last-panic.txt" in the data folder holds three line-feed
// ended parts: "1.2.1 <pid>", the scrambled "file:line:col" in lower-case hexadecimal, and the
// message ("non-string panic payload" when there is none). Nothing is printed; the program
// aborts. A later panic replaces the report.

namespace shell {

// Computes the report's path from the published identity (no home folder: no report) and
// installs the report as base::panic's hook and as the terminate handler, so that an uncaught
// exception reports its what(). The hook allocates nothing, so that it works when memory is
// exhausted; every failure in it is silent.
void install_panic_report();

}  // namespace shell
