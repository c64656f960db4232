#include "framework/http/HTTPResponseParser.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace framework {
namespace {

// A line ends with CRLF; a bare LF is taken too, as clients do.
QByteArray withoutLineEnd(QByteArray line) {
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

bool isBlank(char character) {
    return character == ' ' || character == '\t';
}

// A decimal length of at most 18 digits, so that it fits in a qint64; -1 for anything else.
qint64 decimalLength(const QByteArray& text) {
    if (text.isEmpty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), isDigit))
        return -1;
    return text.toLongLong();
}

// The body's length from every Content-Length field: a list of equal values counts as one.
// -1 when there is none, -2 when they are malformed or disagree.
qint64 contentLength(const QList<InternetHeaders::Field>& fields) {
    qint64 length = -1;
    for (const auto& [name, value] : fields) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& part : value.split(',')) {
            const qint64 each = decimalLength(part.trimmed());
            if (each < 0 || (length >= 0 && each != length))
                return -2;
            length = each;
        }
    }
    return length;
}

// The transfer codings of every Transfer-Encoding field, in order.
QList<QByteArray> transferCodings(const QList<InternetHeaders::Field>& fields) {
    QList<QByteArray> codings;
    for (const auto& [name, value] : fields) {
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& coding : value.split(',')) {
            if (!coding.trimmed().isEmpty())
                codings.append(coding.trimmed().toLower());
        }
    }
    return codings;
}

// A chunk size in hexadecimal, its extensions dropped; -1 for anything else.
qint64 chunkSize(const QByteArray& line) {
    const qsizetype extension = line.indexOf(';');
    const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
    if (digits.isEmpty() || digits.size() > 15)
        return -1;
    bool valid = false;
    const qint64 size = digits.toLongLong(&valid, 16);
    const bool allHex = std::all_of(digits.begin(), digits.end(), [](char character) {
        return isDigit(character) || (character >= 'a' && character <= 'f') ||
               (character >= 'A' && character <= 'F');
    });
    return valid && allHex ? size : -1;
}

} // namespace

qsizetype HTTPResponseParser::read(QByteArrayView data, QByteArray& body) {
    qsizetype at = 0;
    while (at < data.size() && (m_progress == Progress::Head || m_progress == Progress::Body)) {
        const QByteArrayView rest = data.sliced(at);
        switch (m_stage) {
        case Stage::LengthBody:
        case Stage::ChunkData: {
            const auto take = static_cast<qsizetype>(std::min<qint64>(m_remaining, rest.size()));
            body.append(rest.first(take));
            at += take;
            m_remaining -= take;
            if (m_remaining > 0)
                break;
            if (m_stage == Stage::LengthBody)
                complete();
            else
                m_stage = Stage::ChunkDataEnd;
            break;
        }
        case Stage::UntilClosedBody:
            body.append(rest);
            at = data.size();
            break;
        default: {
            const bool inHead = m_progress == Progress::Head;
            at += readLine(rest);
            if (inHead && m_progress != Progress::Head)
                return at;
        }
        }
    }
    return at;
}

void HTTPResponseParser::readEnd() {
    if (m_stage == Stage::UntilClosedBody)
        complete();
    else if (m_progress == Progress::Head || m_progress == Progress::Body)
        fail();
}

qsizetype HTTPResponseParser::lineLimit() const {
    switch (m_stage) {
    case Stage::StatusLine:
    case Stage::HeaderLines:
        return maximumHeadBytes - m_headBytes;
    case Stage::ChunkSizeLine:
        return maximumChunkLineBytes;
    case Stage::Trailers:
        return maximumTrailerBytes - m_trailerBytes;
    default:
        // CRLF after a chunk's data.
        return 2;
    }
}

qsizetype HTTPResponseParser::readLine(QByteArrayView data) {
    const void* newline = std::memchr(data.data(), '\n', static_cast<size_t>(data.size()));
    const qsizetype take =
        newline ? static_cast<const char*>(newline) - data.data() + 1 : data.size();
    // Checked before anything is kept, so that a line without end costs no more than its bound.
    if (m_line.size() + take > lineLimit()) {
        fail();
        return take;
    }
    m_line.append(data.first(take));
    if (!newline)
        return take;
    const QByteArray line = std::exchange(m_line, {});
    if (m_stage == Stage::StatusLine || m_stage == Stage::HeaderLines)
        m_headBytes += line.size();
    else if (m_stage == Stage::Trailers)
        m_trailerBytes += line.size();
    takeLine(withoutLineEnd(line));
    return take;
}

void HTTPResponseParser::takeLine(const QByteArray& line) {
    switch (m_stage) {
    case Stage::StatusLine:
        // Empty lines before a status line are passed over, as after an interim response.
        if (!line.isEmpty())
            takeStatusLine(line);
        return;
    case Stage::HeaderLines:
        if (line.isEmpty())
            endHead();
        else
            takeHeaderLine(line);
        return;
    case Stage::ChunkSizeLine:
        takeChunkSizeLine(line);
        return;
    case Stage::ChunkDataEnd:
        if (line.isEmpty())
            m_stage = Stage::ChunkSizeLine;
        else
            fail();
        return;
    case Stage::Trailers:
        // Trailer fields say nothing that the program reads.
        if (line.isEmpty())
            complete();
        return;
    default:
        return;
    }
}

void HTTPResponseParser::takeStatusLine(const QByteArray& line) {
    // "HTTP/1.1 200 OK": the version, three digits, and a reason that may be missing.
    const bool wellFormed = line.size() >= 12 && line.startsWith("HTTP/1.") && isDigit(line[7]) &&
                            line[8] == ' ' && isDigit(line[9]) && isDigit(line[10]) &&
                            isDigit(line[11]) && (line.size() == 12 || line[12] == ' ');
    const int status = wellFormed ? line.mid(9, 3).toInt() : 0;
    if (status < 100) {
        fail();
        return;
    }
    m_status = status;
    m_fields.clear();
    m_stage = Stage::HeaderLines;
}

void HTTPResponseParser::takeHeaderLine(const QByteArray& line) {
    // A folded line continues the field before it.
    if (isBlank(line.front())) {
        if (!m_fields.isEmpty())
            m_fields.last().second += ' ' + line.trimmed();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    // A line that is no field is passed over, as browsers do.
    if (colon <= 0)
        return;
    m_fields.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
}

void HTTPResponseParser::endHead() {
    // Interim responses (100 Continue and the like) are passed over; their heads count towards
    // the bound all the same.
    if (m_status < 200) {
        m_stage = Stage::StatusLine;
        return;
    }
    m_headers = InternetHeaders(m_fields);
    m_progress = Progress::Body;
    if (!chooseFraming())
        fail();
}

bool HTTPResponseParser::chooseFraming() {
    const bool tunnel = m_request == Request::Connect && m_status >= 200 && m_status <= 299;
    if (tunnel || m_status == 204 || m_status == 304) {
        m_announcedLength = 0;
        complete();
        return true;
    }
    const QList<QByteArray> codings = transferCodings(m_fields);
    if (!codings.isEmpty()) {
        // A length beside a transfer coding says nothing; a body that is not chunked last runs
        // until the connection closes.
        m_stage = codings.last() == "chunked" ? Stage::ChunkSizeLine : Stage::UntilClosedBody;
        return true;
    }
    const qint64 length = contentLength(m_fields);
    if (length < -1)
        return false;
    if (length < 0) {
        m_stage = Stage::UntilClosedBody;
        return true;
    }
    m_announcedLength = length;
    m_remaining = length;
    m_stage = Stage::LengthBody;
    if (length == 0)
        complete();
    return true;
}

void HTTPResponseParser::takeChunkSizeLine(const QByteArray& line) {
    const qint64 size = chunkSize(line);
    if (size < 0) {
        fail();
        return;
    }
    m_remaining = size;
    m_stage = size == 0 ? Stage::Trailers : Stage::ChunkData;
}

void HTTPResponseParser::fail() {
    m_progress = Progress::Broken;
    m_stage = Stage::Done;
    m_line.clear();
}

void HTTPResponseParser::complete() {
    m_progress = Progress::Complete;
    m_stage = Stage::Done;
    m_line.clear();
}

} // namespace framework
