// The whole `make test` from a warm build: ctest run in the build tree the
// way the Makefile runs it, without building, timed from outside. It has no
// baseline; it is kept under a minute. ctest's output goes to
// bench/ctest.log beside the program.
#include "benchtable.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int, char **argv)
{
    const std::filesystem::path bench = std::filesystem::absolute(argv[0]).parent_path();
    const std::string command = "cd '" + bench.parent_path().string() + "' && ctest --output-on-failure -j 2 > '" +
                                (bench / "ctest.log").string() + "' 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    BenchTable table("bench_test_suite (wall time from outside)");
    table.AddValue(status == 0 ? "make test from a warm build (ctest -j 2)" : "make test from a warm build: FAILED",
                   "s", {seconds}, {Target::ValueAtMost, 60});
    table.Print();
    table.WriteTsv((bench / "bench_test_suite.tsv").string());
    return status == 0 ? 0 : 1;
}
