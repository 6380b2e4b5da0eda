#include "mail_message.h"

#include <algorithm>

namespace wendlow {

namespace {

constexpr qsizetype maxEncodedWord = 75;
constexpr qsizetype maxHeaderLine = 76;
constexpr qsizetype base64LineLength = 76;

qsizetype characterLength(const Text& text, qsizetype pos) {
    return nextCharacter(text, pos) - pos;
}

bool isPlainAscii(const Text& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// An address field: plain ASCII as it is, anything else as encoded words so the header stays
// 7-bit and a line break inside the text cannot start a header of its own.
Text addressField(const char* name, const Text& value) {
    if (isPlainAscii(value)) {
        return Text(name) + ": " + value;
    }
    return encodedHeaderField(name, value);
}

} // namespace

const char* mailCharset(const Text& text) {
    for (qsizetype pos = 0; pos < text.size(); pos += characterLength(text, pos)) {
        if (characterLength(text, pos) == 4) {
            return "GB18030";
        }
    }
    return "GBK";
}

Text encodedHeaderField(const char* name, const Text& value) {
    Text field = Text(name) + ':';
    const Text prefix = Text("=?") + mailCharset(value) + "?B?";
    const qsizetype overhead = prefix.size() + 2;
    // The first word follows "Name: " on the field's line; every later one has a line of its own
    // after the folding blank.
    qsizetype lineUsed = field.size() + 1;
    qsizetype pos = 0;
    while (pos < value.size()) {
        const qsizetype wordRoom = std::min(maxEncodedWord, maxHeaderLine - lineUsed);
        const qsizetype maxBytes = (wordRoom - overhead) / 4 * 3;
        qsizetype end = pos;
        while (end < value.size() && end - pos + characterLength(value, end) <= maxBytes) {
            end += characterLength(value, end);
        }
        if (end == pos) {
            end += characterLength(value, pos); // never reached with the header names we use
        }
        const Text word = prefix + value.mid(pos, end - pos).toBase64() + "?=";
        field += (pos == 0 ? " " : "\r\n ") + word;
        lineUsed = 1;
        pos = end;
    }
    return field;
}

Text withCrlfLineEnds(const Text& text) {
    Text out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// The header fields every mail has, without the MIME type of its body.
Text headerFields(const MailHeader& header) {
    const Text crlf = "\r\n";
    Text fields;
    fields += addressField("From", header.from) + crlf;
    fields += addressField("To", header.to) + crlf;
    if (!header.replyTo.isEmpty()) {
        fields += addressField("Reply-To", header.replyTo) + crlf;
    }
    fields += encodedHeaderField("Subject", header.subject) + crlf;
    fields += "Date: " + header.date.toString(Qt::RFC2822Date).toLatin1() + crlf;
    fields += "Message-ID: <" + header.messageId + '>' + crlf;
    fields += "MIME-Version: 1.0" + crlf;
    return fields;
}

// Bytes as base64 lines of at most 76 characters, each ended by CR LF.
Text base64Lines(const QByteArray& bytes) {
    const Text encoded = bytes.toBase64();
    Text lines;
    lines.reserve(encoded.size() + encoded.size() / base64LineLength * 2 + 2);
    for (qsizetype pos = 0; pos < encoded.size(); pos += base64LineLength) {
        lines += encoded.mid(pos, base64LineLength) + "\r\n";
    }
    return lines;
}

Text textPartFields(const Text& body) {
    return Text("Content-Type: text/plain; charset=") + mailCharset(body) +
           "\r\nContent-Transfer-Encoding: base64\r\n";
}

// RFC 2231's percent-encoded UTF-8 value for a file name.
Text percentEncodedName(const Text& gbkName) {
    return toUnicode(gbkName).toUtf8().toPercentEncoding();
}

} // namespace

Text composePlainMail(const MailHeader& header, const Text& body) {
    return headerFields(header) + textPartFields(body) + "\r\n" +
           base64Lines(withCrlfLineEnds(body));
}

Text composeMailWithAttachments(const MailHeader& header, const Text& body,
                                const std::vector<MailAttachment>& attachments) {
    // Base64 lines never hold "-", so no line of a part can look like the boundary.
    const Text boundary = "--=_wendlow_" + QByteArray::number(qHash(header.messageId), 16);
    const Text crlf = "\r\n";
    Text mail = headerFields(header);
    mail += "Content-Type: multipart/mixed; boundary=\"" + boundary.mid(2) + '"' + crlf + crlf;
    mail += boundary + crlf + textPartFields(body) + crlf + base64Lines(withCrlfLineEnds(body));
    for (const MailAttachment& file : attachments) {
        mail += boundary + crlf;
        const Text name = "UTF-8''" + percentEncodedName(file.fileName);
        mail += "Content-Type: " + file.contentType + ";" + crlf + " name*=" + name + crlf;
        mail += "Content-Transfer-Encoding: base64" + crlf;
        mail += "Content-Disposition: attachment;" + crlf + " filename*=" + name + crlf + crlf;
        mail += base64Lines(file.bytes);
    }
    mail += boundary + "--" + crlf;
    return mail;
}

} // namespace wendlow
