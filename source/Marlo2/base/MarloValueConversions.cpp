/*
 * Copies a value from one variant class to the other, one function per direction. Each switches on
 * the source's type, reads it with the accessor of that type and passes the result to a setter of
 * the target. The functions share no state and mirror each other, except that a pointer comes back
 * as an integer and a varying number or text comes back as the plain value stored in its place.
 */
#include "base/MarloValueConversions.h"

#include <cstddef>
#include <cstdint>

#include "CQvVukColor.h"
#include "XG_2dVector.h"
#include "XG_3dVector.h"
#include "XG_4dPoint.h"
#include "XG_Color.h"
#include "XG_Xform.h"

void ConvertZvkVariantToVukVariant(const CZVKVariant& source, CQvVukVariant& target) {
  switch (source.Type()) {
    case ZVKVariantType::Int:
      target.SetValue(source.AsInteger());
      break;
    case ZVKVariantType::Float:
      target.SetValue(source.AsFloat());
      break;
    case ZVKVariantType::Double:
      target.SetValue(source.AsDouble());
      break;
    case ZVKVariantType::Array3d: {
      // Three stored doubles do not say whether they were a point or a vector. They arrive as a
      // vector: 1, 2, 3 becomes XG_3dVector(1, 2, 3).
      const double* v = source.As3dPoint();
      target.SetValue(XG_3dVector(v[0], v[1], v[2]));
      break;
    }
    case ZVKVariantType::String:
      target.SetValue(source.AsString().AsWide());
      break;
    case ZVKVariantType::Bool:
      target.SetValue(source.AsBool());
      break;
    case ZVKVariantType::Matrix:
      target.SetValue(XG_Xform(source.AsMatrix()));
      break;
    case ZVKVariantType::Null:
      target.SetNull();
      break;
    case ZVKVariantType::Array2d: {
      const double* v = source.As2dPoint();
      target.SetValue(XG_2dVector(v[0], v[1]));
      break;
    }
    case ZVKVariantType::Color: {
      const CZVKColor4d color = source.AsColor();
      // The channels are narrowed to float, so 0.1 goes on as about 0.100000001 and a round trip
      // may not restore the last digits.
      target.SetValue(
          CQvVukColor(static_cast<float>(color.Red()), static_cast<float>(color.Green()),
                      static_cast<float>(color.Blue()), static_cast<float>(color.Alpha())));
      break;
    }
    case ZVKVariantType::Uuid:
      target.SetValue(source.AsUuid());
      break;
    case ZVKVariantType::Time:
      target.SetTime(source.AsTime());
      break;
    case ZVKVariantType::Buffer: {
      CZVKVariantBuffer* buffer = source.AsBuffer();
      target.SetValue(buffer->Data(), static_cast<std::size_t>(buffer->Size()));
      // Comes after SetValue has read the bytes: Data() must not be used once this reference is
      // given up.
      buffer->Release();
      break;
    }
    case ZVKVariantType::Array4d: {
      const double* v = source.As4dPoint();
      target.SetValue(XG_4dPoint(v[0], v[1], v[2], v[3]));
      break;
    }
    default:
      break;
  }
}

void ConvertVukVariantToZvkVariant(const CQvVukVariant& source, CZVKVariant& target) {
  const bool varies = source.Varies();
  switch (source.Type()) {
    case CQvVukVariant::vtNull:
      target.SetNull();
      break;
    case CQvVukVariant::vtBool:
      target.SetBool(varies ? false : source.AsBool());
      break;
    case CQvVukVariant::vtInteger:
    case CQvVukVariant::vtPointer:
      // Both types are stored as an int, so nothing in the target tells that the value was a
      // pointer.
      target.SetInt(varies ? 0 : source.AsInteger());
      break;
    case CQvVukVariant::vtFloat:
      target.SetFloat(varies ? 0.0f : source.AsFloat());
      break;
    case CQvVukVariant::vtDouble:
      target.SetDouble(varies ? 0.0 : source.AsDouble());
      break;
    case CQvVukVariant::vtColor: {
      // A mixed selection of colours shows as mid grey.
      const CQvVukColor color =
          varies ? CQvVukColor(XG_Color(128, 128, 128, 255)) : source.AsVukColor();
      target.SetColor(CZVKColor4d(color.FRed(), color.FGreen(), color.FBlue(), color.FAlpha()));
      break;
    }
    case CQvVukVariant::vtVector2d: {
      const XG_2dVector v = varies ? XG_2dVector(0.0, 0.0) : source.AsVector2d();
      const double values[2] = {v.x, v.y};
      // The setter gets only a pointer and a count, so the count is what tells a pair from a
      // triple or a matrix.
      target.SetDoubleArray(values, 2);
      break;
    }
    case CQvVukVariant::vtVector3d: {
      const XG_3dVector v = varies ? XG_3dVector(0.0, 0.0, 0.0) : source.AsVector3d();
      const double values[3] = {v.x, v.y, v.z};
      target.SetDoubleArray(values, 3);
      break;
    }
    case CQvVukVariant::vtString:
      if (varies) {
        // Stored as ordinary text: a later read yields this string, with nothing left to mark a
        // mixed selection.
        target.SetString(L"(varies)");
      } else {
        target.SetString(source.AsString().GetString());
      }
      break;
    case CQvVukVariant::vtUuid:
      // GUID() is value-initialised, so a mixed selection of ids becomes the all-zero id.
      target.SetUuid(varies ? GUID() : source.AsUuid());
      break;
    case CQvVukVariant::vtMatrix: {
      const XG_Xform xform = varies ? XG_Xform() : source.AsMatrix();
      // The entries lie row after row, so the address of the first reaches all 16: m_xform[1][2]
      // is values[6], counted from 0.
      target.SetDoubleArray(&xform.m_xform[0][0], 16);
      break;
    }
    case CQvVukVariant::vtTime:
      target.SetTime(source.AsTime());
      break;
    case CQvVukVariant::vtBuffer: {
      std::size_t count = 0;
      const void* bytes = source.AsBuffer(&count);
      // AsBuffer fills count, so it has to run before this call.
      target.SetBuffer(bytes, static_cast<std::int64_t>(count));
      break;
    }
    case CQvVukVariant::vtPoint4d: {
      const XG_4dPoint p = varies ? XG_4dPoint(0.0, 0.0, 0.0, 0.0) : source.AsPoint4d();
      const double values[4] = {p.x, p.y, p.z, p.w};
      target.SetDoubleArray(values, 4);
      break;
    }
    default:
      break;
  }
}
