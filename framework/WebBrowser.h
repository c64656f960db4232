#pragma once

#include <QUrl>

#include <functional>

namespace framework {

using UrlOpener = std::function<void(const QUrl& url)>;

// Opens url in the user's default web browser and returns at once. Every web page the program
// opens goes through here, so that tests can record them instead of starting a browser.
void showUrl(const QUrl& url);

// An empty opener restores the user's browser.
void setUrlOpener(UrlOpener opener);

} // namespace framework
