// The whole `make test` from a warm build: ctest run in the build tree the
// way the Makefile runs it, without building, timed from outside. It has no
// baseline; it is kept under a minute. The benchmarks' own screen is not
// handed on: the tests start the screens they need, as under `make test` on
// a machine without a display. ctest's output goes to bench/ctest.log beside
// the program.
#include "benchtable.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int, char **argv)
{
    const std::filesystem::path bench = std::filesystem::absolute(argv[0]).parent_path();
    const std::string command =
        "cd '" + bench.parent_path().string() +
        "' && env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY ctest --output-on-failure -j 2 > '" +
        (bench / "ctest.log").string() + "' 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    BenchTable table("bench_test_suite (wall time from outside)");
    const bool passed = status == 0;
    table.AddValue(passed ? "make test from a warm build (ctest -j 2)" : "make test from a warm build: FAILED", "s",
                   {seconds}, {Target::ValueAtMost, 60}, passed);
    table.Print();
    table.WriteTsv((bench / "bench_test_suite.tsv").string());
    return status == 0 ? 0 : 1;
}
