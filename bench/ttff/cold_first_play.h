#pragma once

// The first play of a fresh process: the player's (libmpv's libraries and its core made off the
// UI thread, the GL set-up, the video view and its render context, open, play) beside a bare
// libmpv program's (libmpv loaded, its core made, a QOpenGLWidget with its render context,
// loadfile), each in a child process of its own started for that one play, several times, each
// round starting with another kind. Both load libmpv's libraries during the play; neither shares
// GL contexts at start. The player is measured twice: played at once (from the play's start),
// and as the application plays it, PLAY NOW pressed a second before the stream is chosen (from
// the choice; what the press prepares runs meanwhile), with the UI thread's longest wait then.

#include <QString>

namespace navro::bench {

// The child side: `bench_ttff --cold <player|player-pressed|bare> <url> <ca file> <spawn time>`.
// Returns the exit code; prints one line of step times in ms ("cold <startup> <step>... <frame>").
int runColdFirstPlay(int argc, char **argv);
// Whether the arguments ask for a child run.
bool isColdFirstPlayChild(int argc, char **argv);

// The parent side: runs `rounds` children of each kind on `url` and prints their medians and
// the ratio. Returns false when a side never drew a frame.
bool printColdFirstPlay(
    const QString &program, const QString &url, const QString &caFile, int rounds);

} // namespace navro::bench
