// Vocabulary types of the window layer: alignments, border styles, modal results, shift
// states, close actions, handler signatures and the colour values windows are described with.
#pragma once

#include <QColor>
#include <QFlags>
#include <QObject>
#include <functional>

namespace vorna::ui {

enum class Align { None, Top, Bottom, Left, Right, Client };
enum class Alignment { Left, Right, Center };
enum class Layout { Top, Center, Bottom };
enum class BorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
enum class Position { Designed, ScreenCenter, OwnerFormCenter, MainFormCenter };
enum class CloseAction { None, Hide, Free, Minimize };

enum BorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using BorderIcons = int;

// Modal results, with the values the module compares against.
enum ModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
  mrClose = 11
};

enum ShiftFlag { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using ShiftState = int;

// Handler signatures: every handler receives its sender.
using NotifyEvent = std::function<void(QObject* sender)>;
using KeyEvent = std::function<void(QObject* sender, int& key, ShiftState shift)>;
using KeyPressEvent = std::function<void(QObject* sender, QChar& key)>;

// Colours are written as the platform's 0x00BBGGRR integers (10853917 is red 29, green 158,
// blue 165). System colours are negative-free tags with the high bit set.
using TColor = unsigned int;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clTeal = 0x808000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSystem = 0x80000000;
constexpr TColor clWindowText = clSystem | 8;
constexpr TColor clWindow = clSystem | 5;
constexpr TColor clBtnFace = clSystem | 15;
constexpr TColor clHighlight = clSystem | 13;
constexpr TColor clHighlightText = clSystem | 14;
constexpr TColor clGrayText = clSystem | 17;
constexpr TColor clWindowFrame = clSystem | 6;

// Converts a colour value to a QColor; system colours come from the application palette.
QColor ToQColor(TColor c);
// Converts an opaque QColor back to the 0x00BBGGRR form.
TColor FromQColor(const QColor& c);

}  // namespace vorna::ui
