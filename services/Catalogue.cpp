/*
 * Caches the built-in sounds and pictures for the whole process, keyed by item name, opening each
 * from the resources folder on the first call of its accessor. A sound sits in a cell whose flag
 * is set before its one load attempt, so a failed load stays nil. A picture is opened again on
 * every call while its handle is nil. release drops the sound handles but keeps the flags, so a
 * released sound is not reopened. reset empties both maps so every item loads anew.
 */
#include "services/Catalogue.h"

#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "framework/Sound.h"
#include "framework/SpecialFolder.h"

#include <QString>

#include <map>

namespace catalogue {
namespace {

using framework::Picture;
using framework::SharedHandle;
using framework::Sound;
using framework::SpecialFolder;

struct SoundCell {
    // Set before the one load attempt begins, so a failed attempt is never repeated.
    bool loaded = false;
    SharedHandle<Sound> permaSound;
};

// A function-local static is built on first use, so it exists even when an accessor is called
// during another file's static initialisation.
std::map<QString, SoundCell>& sounds() {
    static std::map<QString, SoundCell> s_sounds;
    return s_sounds;
}

std::map<QString, SharedHandle<Picture>>& pictures() {
    static std::map<QString, SharedHandle<Picture>> s_pictures;
    return s_pictures;
}

} // namespace

QString SoundItem::fileName() const {
    return QString::fromUtf8(m_name) + QLatin1String(".wav");
}

QString PictureItem::fileName() const {
    return QString::fromUtf8(m_name) + QLatin1String(".png");
}

SharedHandle<Sound> SoundItem::operator()() const {
    SoundCell& cell = sounds()[QString::fromUtf8(m_name)];
    if (!cell.loaded) {
        cell.loaded = true;
        cell.permaSound = Sound::open(SpecialFolder::resources().child(fileName()));
    }
    return cell.permaSound;
}

SharedHandle<Picture> PictureItem::operator()() const {
    // operator[] inserts a nil handle for an unseen name, so a picture that never loads keeps its
    // entry and is retried each call.
    SharedHandle<Picture>& pic = pictures()[QString::fromUtf8(m_name)];
    if (pic.isNil())
        pic = Picture::open(SpecialFolder::resources().child(fileName()));
    return pic;
}

void release() {
    for (auto& [name, cell] : sounds())
        cell.permaSound.reset();
}

void reset() {
    sounds().clear();
    pictures().clear();
}

} // namespace catalogue
