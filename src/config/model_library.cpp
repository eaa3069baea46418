// The model library: icons.
#include "config/model_library.h"

#include <cstring>

#include "misc.h"

namespace {
constexpr const char *TYPE_ICONS[] = {"modelico/heli.pbm", "modelico/plane.pbm", "modelico/multi.pbm"};
constexpr const char *NO_ICON = "media/noicon.pbm";
constexpr const char ICON_DIR[] = "modelico/";
}  // namespace

const char *CONFIG_GetIcon(enum ModelType type)
{
    const unsigned t = (unsigned)type;
    return TYPE_ICONS[t < array_size(TYPE_ICONS) ? t : 0];
}

const char *CONFIG_GetCurrentIcon(void)
{
    if (Model.icon[0]) {
        // Whoever set the icon, its name must keep to the path rule before the file is opened.
        const size_t dir_len = sizeof(ICON_DIR) - 1;
        if (strncmp(Model.icon, ICON_DIR, dir_len) != 0 || !safe_file_name("Model", "icon", Model.icon + dir_len))
            return NO_ICON;
        return fexists(Model.icon) ? Model.icon : NO_ICON;
    }
    return CONFIG_GetIcon(Model.type);
}
