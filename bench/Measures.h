#pragma once

#include <QString>

namespace bench {

struct Options
{
    QString dir;     // the data folder: www.mdb, pass.mdb, other.mdb
    int runs = 5;    // timed runs; the median is printed
    int warmups = 1; // untimed runs before them
};

// Each prints one line per measure: "NAME N=<sites> ms=<median> min=<> max=<> runs=<>", or
// "NAME N=<sites> mb=<peak resident>" for memory. Each throws std::runtime_error when the
// program did not end where the measure expects it to.

// The floor: the names read in row id order into a QStringList and shown in a QListView with
// uniform item sizes, its first row selected ("floor"), and the reading alone ("floor_read").
void measureFloor(const Options& options);
// From creating the full edition's main window to its being shown, list filled and first site
// selected.
void measureStartup(const Options& options);
// A site file replaced by a sync program (a copy with one site more renamed over it) under a
// started main window: from the follow step noticing it to the new copy's list painted, with
// the site shown before shown again.
void measureFollow(const Options& options);
// Peak resident memory of this process after one start-up, or after one floor.
void measureStartupMemory(const Options& options);
void measureFloorMemory(const Options& options);
// The commands on a started, shown main window: next, listclick, add, delete, find, opendb.
void measureCommands(const Options& options);
// The store calls the commands are made of, on their own (for profiling).
void measureStore(const Options& options);

} // namespace bench
