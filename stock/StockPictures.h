#pragma once

#include "platform/Picture.h"
#include "stock/MapArea.h"

#include <QString>
#include <memory>

class QCursor;

namespace vy {

// The program's own stock pictures, compiled in as Qt resources so they are
// never missing. Each accessor builds its picture on first use and hands out
// that same object for the rest of the run; nullptr only when it cannot be
// built (the next call tries again). Event-loop thread only.
//
// Colour pictures carry their mask (black shows, white hides). A "...Mask" /
// "..._mask" / "..._msk" accessor returns the grey mask itself as a picture
// without a mask of its own, for callers that pair picture and mask themselves.

// Any stock picture by its accessor name, drawn afresh at the given size: the
// drawings are rendered at that size (crisp at any size), the maps and splash
// pictures scaled. nullptr for an unknown name or an impossible size. Not cached.
PicturePtr RenderStockPicture(const QString& name, int width, int height);

// Splash and About window backdrops (600 x 450 and 600 x 400).
PicturePtr TheVoyentEffectSplash();
PicturePtr VYOKPro();

// Built-in maps of the US, Canada and Mexico: 1920 x 1080 for formats wider
// than 720 pixels, 720 x 480 for the others. The HD map shows the same
// heights of land with more of it east and west; the areas say what each shows.
PicturePtr USCanadaMexicoHD();
PicturePtr USCanadaMexicoNTSC();
MapArea USCanadaMexicoHDArea();
MapArea USCanadaMexicoNTSCArea();

// Layer column of the timeline: add / remove buttons (11 x 11) and the eye of a
// shown / hidden layer (16 x 14).
PicturePtr AddLayer();
PicturePtr RemoveLayer();
PicturePtr eyeButton();
PicturePtr eyeButtonOff();

// Classic vehicle icons of the icon chooser. Airplane, car, van and ship face
// up (trail angle pi/2), 64 x 64; the train faces right (trail angle 0), 128 x 48.
PicturePtr JetPlaneImage();
PicturePtr JetPlaneMask();
PicturePtr CarImage();
PicturePtr CarMask();
PicturePtr CruiseShipImage();
PicturePtr CruiseShipMask();
PicturePtr VanImage();
PicturePtr VanMask();
PicturePtr TrainImage();
PicturePtr TrainMask();

// Colour variants, 128 x 128, facing up: jets share JetMask, cars share
// CarMaskNew. JetRedWhite with JetMask is every new trip's icon.
PicturePtr JetMask();
PicturePtr CarMaskNew();
PicturePtr JetRedBlue();
PicturePtr JetGreenBlue();
PicturePtr JetBlueSilver();
PicturePtr JetRedWhite();
PicturePtr JetBlueRed();
PicturePtr JetBlueGreen();
PicturePtr JetGreenWhite();
PicturePtr CarTan();
PicturePtr CarRed();
PicturePtr CarSilver();
PicturePtr CarWhite();
PicturePtr CarGreen();
PicturePtr CarBlue();
PicturePtr CarBlack();

// File browser: 21 x 21 buttons in four states each (normal, pointer over,
// pressed, disabled) and 16 x 16 list icons.
PicturePtr favs_heart();
PicturePtr favs_heart_over();
PicturePtr favs_heart_down();
PicturePtr favs_heart_disabled();
PicturePtr left_arrow();
PicturePtr left_arrow_over();
PicturePtr left_arrow_down();
PicturePtr left_arrow_disabled();
PicturePtr right_arrow();
PicturePtr right_arrow_over();
PicturePtr right_arrow_down();
PicturePtr right_arrow_disabled();
PicturePtr up_arrow();
PicturePtr up_arrow_over();
PicturePtr up_arrow_down();
PicturePtr up_arrow_disabled();
PicturePtr mac_folder_image();
PicturePtr mac_folder_mask();
PicturePtr file_image();
PicturePtr file_mask();
PicturePtr vyop_image();

// The insert-point mouse cursor of the preview (a cross hair with a plus
// badge, hot spot at the cross), shared for the whole run. Needs the Gui application.
std::shared_ptr<QCursor> NewPointCursor();

} // namespace vy
