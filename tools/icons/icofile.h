#pragma once
// Writes a Windows icon file (.ico) whose images are stored as PNG streams, a form every
// current reader accepts. Layout (little-endian):
//   ICONDIR      reserved u16 = 0, type u16 = 1, count u16
//   ICONDIRENTRY width u8 (0 = 256), height u8 (0 = 256), colours u8 = 0, reserved u8 = 0,
//                planes u16 = 1, bits per pixel u16 = 32, bytes u32, offset u32   (x count)
//   the PNG streams, in the order of the entries

#include <QByteArray>
#include <QImage>
#include <QList>

QByteArray makeIcoFile(const QList<QImage>& images);
