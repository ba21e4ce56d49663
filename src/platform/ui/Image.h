#pragma once

#include "platform/data/Assets.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace engine::ui {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };
LEANLINE_REFLECT_ENUM(ImageType, {"Simple", 0}, {"Sliced", 1}, {"Filled", 3})

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
LEANLINE_REFLECT_ENUM(FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2},
                      {"Radial180", 3}, {"Radial360", 4})

// `fillOrigin` values per method, as in a mainstream engine.
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

// A picture or a plain colour in a rectangle. Filled images show `fillAmount`
// (0..1) of themselves: a bar from one side (Horizontal, Vertical) or a pie
// sweeping around a corner (Radial90), an edge's middle (Radial180) or the
// centre (Radial360), clockwise unless `fillClockwise` is off.
class Image final : public Graphic {
public:
    AssetRef<Sprite> sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool fillCenter = true;  // sliced: draw the middle

    static void Reflect(FieldList<Image>& f) {
        ReflectGraphic(f);
        f.Field("sprite", &Image::sprite);
        f.Field("type", &Image::type);
        f.Field("preserveAspect", &Image::preserveAspect);
        f.Field("fillMethod", &Image::fillMethod);
        f.Field("fillOrigin", &Image::fillOrigin).Range(0, 3);
        f.Field("fillAmount", &Image::fillAmount).Range(0, 1);
        f.Field("fillClockwise", &Image::fillClockwise);
        f.Field("fillCenter", &Image::fillCenter);
    }

    void Populate(UIMeshBuilder& out, const Rect& rect, float pixelsPerUnit) override;

    // The pie or bar polygon of a fill inside `rect` (UI units, y up), as a
    // convex fan; empty for nothing to draw. Exposed for tests and hit checks.
    static void FillPolygon(const Rect& rect, FillMethod method, int origin, float amount,
                            bool clockwise, std::vector<Vector2>& out);
};

}
