#pragma once

#include "framework/InternetHeaders.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace framework {

// Reads one HTTP/1.1 response from the bytes of a connection as they arrive, and holds every part
// of it to a bound, so that a server can make it neither wait nor grow without end: the head
// (status line and header fields, interim 1xx responses counted in) and the chunked framing are
// bounded, and the body is handed on, never kept. Knows nothing of sockets or time; the HTTP
// client feeds it.
class HTTPResponseParser final {
public:
    // The head of every response of one request, interim ones included.
    static constexpr qsizetype maximumHeadBytes = 64 * 1024;
    // A chunk-size line with its extensions, and the trailer section after the last chunk.
    static constexpr qsizetype maximumChunkLineBytes = 1024;
    static constexpr qsizetype maximumTrailerBytes = 8 * 1024;

    enum class Progress {
        Head,
        Body,
        Complete,
        // Broken framing or a bound passed: what the connection brings after it is not read.
        Broken,
    };

    // What the response answers. The response to CONNECT ends with its head when it succeeds:
    // the tunnel begins after it.
    enum class Request { Get, Connect };

    explicit HTTPResponseParser(Request request = Request::Get) : m_request(request) {}

    // Reads from data and appends what belongs to the body to body. Stops when the data is used
    // up, right after the head of the final response (so that the caller can look at it before
    // any of the body), and when the response is complete or broken. Answers the bytes it took.
    qsizetype read(QByteArrayView data, QByteArray& body);
    // The connection closed: a body that runs until then is complete, anything else unfinished
    // is broken.
    void readEnd();

    Progress progress() const { return m_progress; }
    // Of the final response, once its head is complete.
    int status() const { return m_status; }
    const InternetHeaders& headers() const { return m_headers; }
    // The body's length as the head states it; -1 when chunked or until the connection closes.
    qint64 announcedLength() const { return m_announcedLength; }

private:
    enum class Stage {
        StatusLine,
        HeaderLines,
        LengthBody,
        UntilClosedBody,
        ChunkSizeLine,
        ChunkData,
        ChunkDataEnd,
        Trailers,
        Done,
    };

    qsizetype lineLimit() const;
    qsizetype readLine(QByteArrayView data);
    void takeLine(const QByteArray& line);
    void takeStatusLine(const QByteArray& line);
    void takeHeaderLine(const QByteArray& line);
    void endHead();
    bool chooseFraming();
    void takeChunkSizeLine(const QByteArray& line);
    void fail();
    void complete();

    Request m_request;
    Progress m_progress = Progress::Head;
    Stage m_stage = Stage::StatusLine;
    // What has arrived of the line being read.
    QByteArray m_line;
    qsizetype m_headBytes = 0;
    qsizetype m_trailerBytes = 0;
    int m_status = 0;
    QList<InternetHeaders::Field> m_fields;
    InternetHeaders m_headers;
    qint64 m_announcedLength = -1;
    // Bytes still to come of the body (length framing) or of the chunk being read.
    qint64 m_remaining = 0;
};

} // namespace framework
