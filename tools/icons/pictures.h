#pragma once
// The program's pictures, drawn with QPainter at any size: the toolbar buttons of the main window
// (contracts, reports, utilities, administration locked and unlocked, exit) and the icon.

#include <QImage>
#include <QString>

enum class Picture { Contracts, Reports, Utilities, AdminLocked, AdminUnlocked, Exit, ProgramIcon };

QImage drawPicture(Picture picture, int size);
