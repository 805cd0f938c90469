/*
 * Turns stored bytes into images. A picture field's value is resolved to a key, the key to the
 * stored bytes, and the bytes are decoded; a trapped error on the way is logged and gives a null
 * image.
 */
#include "db/Pictures.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "db/BlobStore.h"

namespace PublicFunction_Bas {

QImage LoadPictureFromBytes(const QByteArray &data)
{
    if (data.isEmpty()) {
        ShowMsg(QStringLiteral("You must pass a non-empty byte array to this function!"));
        return QImage();
    }
    QImage picture;
    // Bytes in no supported format leave the picture null.
    picture.loadFromData(data);
    return picture;
}

QImage GetDbPicByFieldValue(const QVariant &fieldValue)
{
    try {
        // Text or an invalid variant stops here; the error is caught below and logged.
        if (fieldValue.typeId() != QMetaType::QByteArray)
            throw TrappedError::typeMismatch();
        const QByteArray data = GetFileObject(LargeValueRefToKey(fieldValue.toByteArray()), true);
        // One byte is the answer for a key without a stored value: nothing to load.
        if (data.size() > 1)
            return LoadPictureFromBytes(data);
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral(" in GetDbPicByFieldValue"), 1, false);
    }
    return QImage();
}

} // namespace PublicFunction_Bas
