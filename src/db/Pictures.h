#pragma once

// The shared helper module: pictures from stored bytes.

#include <QByteArray>
#include <QImage>
#include <QVariant>

namespace PublicFunction_Bas {

// The picture in the bytes (JPEG, PNG, GIF, BMP, ...; bytes after the picture, such as an extension
// tail, are ignored); a null image when there is none. Empty bytes show a message first.
QImage LoadPictureFromBytes(const QByteArray &data);
// The picture stored in TSysFiles under the key that a picture field's reference names; a null
// image when there is none. Closes the shared connection. Errors are logged.
QImage GetDbPicByFieldValue(const QVariant &fieldValue);

} // namespace PublicFunction_Bas
