#pragma once

#include <functional>
#include <memory>
#include <utility>

class QObject;

namespace framework {

// Runs work on a thread of its own that nothing ever waits for, not even the end of the process,
// so that work of unknown length (a resolver that never answers, a megabyte to parse) holds
// neither the UI thread nor the program's quitting. deliver then runs in the UI thread, from the
// event loop, while receiver lives; once receiver has gone the result is dropped unheard, and
// nothing is run without a receiver. work must not touch widgets or anything else of the UI
// thread, and what it captures is destroyed on its own thread; what deliver captures stays in
// the UI thread. When no thread can be had, deliver still runs later, without work having run.
void runDetached(QObject* receiver, std::function<void()> work, std::function<void()> deliver);

// The same for work with a result: answer gets what work returned, or T{} when work threw or no
// thread could be had.
template <class T>
void computeDetached(QObject* receiver, std::function<T()> work,
                     std::function<void(T result)> answer) {
    auto result = std::make_shared<T>();
    runDetached(
        receiver,
        [result, work = std::move(work)] {
            try {
                *result = work();
            } catch (...) {
                *result = T{};
            }
        },
        [result, answer = std::move(answer)] { answer(std::move(*result)); });
}

} // namespace framework
