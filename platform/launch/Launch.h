#pragma once
// Starting outside programs and opening files with the desktop's default
// program. Nothing goes through a shell: a file or a program is one argument,
// never a command line.

#include <QString>

/// True when a desktop session can show what is started: false under the
/// offscreen and minimal platforms and, on X11/Wayland systems, when neither
/// DISPLAY nor WAYLAND_DISPLAY is set (tests, CI, services).
bool CanLaunchPrograms();

/// Opens an existing file with the desktop's default program, or starts a
/// program (found on the PATH; "calc.exe" means the desktop's calculator)
/// with the given parameters and working folder. Returns at once; true when
/// something was started. The show command is accepted for callers that pass
/// one and has no effect. Without a desktop nothing is started.
bool LaunchFile(const QString &file, const QString &parameters = {}, const QString &folder = {}, int showCommand = 1);

/// The desktop's calculator: the first of gnome-calculator, kcalc,
/// mate-calc, galculator, qalculate-gtk, qalculate-qt and xcalc found on
/// the PATH; empty when none is installed.
QString CalculatorProgram();
