#pragma once

namespace navro::platform {

// Sets up OpenGL context sharing for the process: one share context that every later GL surface
// (the video surface, the web view) shares its resources with. Nothing creates a GL context at
// start, so this runs when the first GL surface is about to be made: call it before creating a
// QOpenGLWidget or loading the web view. Later calls do nothing. False when no GL context can be
// created (the surface will then fail to draw as well).
bool ensureSharedGlContexts();

} // namespace navro::platform
