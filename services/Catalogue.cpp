#include "services/Catalogue.h"

#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "framework/Sound.h"
#include "framework/SpecialFolder.h"

#include <QString>

#include <map>

namespace catalogue {
namespace {

using framework::Handle;
using framework::Picture;
using framework::Sound;

struct SoundCell {
    // Set before the one load attempt begins, so a failed attempt is never repeated.
    bool loaded = false;
    Handle<Sound> permaSound;
};

std::map<QString, SoundCell>& sounds() {
    static std::map<QString, SoundCell> s_sounds;
    return s_sounds;
}

std::map<QString, Handle<Picture>>& pictures() {
    static std::map<QString, Handle<Picture>> s_pictures;
    return s_pictures;
}

framework::FolderItem itemFile(const char* name, const char* extension) {
    return framework::SpecialFolder::resources().child(QString::fromUtf8(name) +
                                                       QLatin1String(extension));
}

} // namespace

framework::Ref<Sound> SoundItem::operator()() const {
    SoundCell& cell = sounds()[QString::fromUtf8(m_name)];
    if (!cell.loaded) {
        cell.loaded = true;
        cell.permaSound = Sound::open(itemFile(m_name, ".wav"));
    }
    return cell.permaSound.get();
}

framework::Ref<Picture> PictureItem::operator()() const {
    Handle<Picture>& pic = pictures()[QString::fromUtf8(m_name)];
    if (pic.isNil())
        pic = Picture::open(itemFile(m_name, ".png"));
    return pic.get();
}

void release() {
    for (auto& [name, cell] : sounds()) {
        Handle<Sound> dropped = std::move(cell.permaSound);
        cell.permaSound = nullptr;
    }
}

} // namespace catalogue
