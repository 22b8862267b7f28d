#pragma once

namespace fy::app {

struct Options;

/// Runs the chosen scene headless for its seconds of 1/60 s frames and prints a summary.
/// Exit status: 0 (errors logged by the game are counted in the summary, not failed on).
int RunSim(const Options& options);

/// `forgeyard report ...` (argv as main got it): runs or merges a sweep of autoplayer sims
/// into a report folder. Exit status: 0, 1 when a run failed or a result could not be
/// read (the report is still written from the rest), 2 on bad arguments.
int RunReport(int argc, char** argv);

/// Opens the window on the chosen scene. Exit status: 0, or 1 with a one-line reason when
/// the machine gives no window or the screenshot cannot be written.
int RunPlay(const Options& options);

/// Pictures the game for a look at it: with everything unlocked, each area of the main
/// scene from its viewing point, then each side scene, at 1080 x 1920, into
/// options.tourDir with a contact sheet. Exit status as RunPlay, 2 when the folder cannot
/// be made.
int RunTour(const Options& options);

}  // namespace fy::app
