// The model library: icons.
#include "config/model_library.h"

#include "misc.h"

namespace {
constexpr const char *TYPE_ICONS[] = {"modelico/heli.pbm", "modelico/plane.pbm", "modelico/multi.pbm"};
constexpr const char *NO_ICON = "media/noicon.pbm";
}  // namespace

const char *CONFIG_GetIcon(enum ModelType type)
{
    const unsigned t = (unsigned)type;
    return TYPE_ICONS[t < array_size(TYPE_ICONS) ? t : 0];
}

const char *CONFIG_GetCurrentIcon(void)
{
    if (Model.icon[0])
        return fexists(Model.icon) ? Model.icon : NO_ICON;
    return CONFIG_GetIcon(Model.type);
}
