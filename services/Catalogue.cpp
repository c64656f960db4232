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
using framework::SpecialFolder;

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

} // namespace

QString SoundItem::fileName() const {
    return QString::fromUtf8(m_name) + QLatin1String(".wav");
}

QString PictureItem::fileName() const {
    return QString::fromUtf8(m_name) + QLatin1String(".png");
}

framework::Ref<Sound> SoundItem::operator()() const {
    SoundCell& cell = sounds()[QString::fromUtf8(m_name)];
    if (!cell.loaded) {
        cell.loaded = true;
        cell.permaSound = Sound::open(SpecialFolder::resources().child(fileName()));
    }
    return cell.permaSound.get();
}

framework::Ref<Picture> PictureItem::operator()() const {
    Handle<Picture>& pic = pictures()[QString::fromUtf8(m_name)];
    if (pic.isNil())
        pic = Picture::open(SpecialFolder::resources().child(fileName()));
    return pic.get();
}

void release() {
    for (auto& [name, cell] : sounds()) {
        Handle<Sound> dropped = std::move(cell.permaSound);
        cell.permaSound = nullptr;
    }
}

} // namespace catalogue
