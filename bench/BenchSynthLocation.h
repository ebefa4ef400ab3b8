#pragma once

#include <string>

// The synth location the benchmark programs read: a directory ending in '/'
// and the file name "SorvenaX.so". By default $SORVENAX_BENCH_SYNTH_DIR, so
// that the benchmark build of the application can be pointed at a copy too.
namespace BenchSynthLocation
{
    void setDirectory (const std::string& directory);
}
