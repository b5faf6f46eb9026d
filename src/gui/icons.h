// The program's own icons, drawn in code on a 16 x 16 grid (scaled for larger sizes), and
// the two image lists whose indices the overlay's tree and toolbar definitions use.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <memory>

#include "gui/qt_canvas.h"

// Image indices of the tree list (also the marks of sheet cells: 4 warning, 5 error).
enum TreeImage { kImgRig, kImgFolder, kImgNote, kImgSettingsNote, kImgWarning, kImgError };

// Image indices of the toolbar list.
enum BarImage {
  kImgNew,
  kImgOpen,
  kImgSave,
  kImgCom1,
  kImgCom2,
  kImgCom3,
  kImgCom4,
  kImgCloneRead,
  kImgCloneWrite,
  kImgCloneInfo,
  kImgPen,
  kImgFill,
  kImgSlider,
  kImgPageTop,
  kImgPagePrevious,
  kImgPageNext,
  kImgPageLast,
  kImgPageZoom,
  kImgAllPositions,
  kBarImageCount
};

std::unique_ptr<QtImageList> MakeTreeImages();
std::unique_ptr<QtImageList> MakeToolbarImages();

// One tree or toolbar image at a size in pixels.
QPixmap TreeImage(int index, int size);
QPixmap BarImage(int index, int size);

// The program's window icon (a handheld radio), in several sizes.
QIcon AppIcon();
