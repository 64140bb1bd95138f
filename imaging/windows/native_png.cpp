// PNG pictures through the Windows Imaging Component: bytes in, bytes out,
// over streams in memory, so the palette formats stay functions over bytes.
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

#include "imaging/windows/native_png.h"

namespace native_png {

namespace {

// A picture larger than this is refused before its pixels are copied; the
// swatch picture is 128 by 128.
constexpr std::uint64_t kMaxCopiedPixels = 1u << 24;
// Nothing the encoder writes for a palette comes near this.
constexpr std::uint64_t kMaxEncodedBytes = 1u << 24;

// One reference to a COM object, released when it goes.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        if (object_ != nullptr) {
            object_->Release();
        }
    }
    T* operator->() const { return object_; }
    T* get() const { return object_; }
    T** out() { return &object_; }

private:
    T* object_ = nullptr;
};

// COM for the length of one call. A thread that already has COM, in either
// model, keeps it: the codecs work in both.
class ComScope {
public:
    // S_FALSE, from a thread that already has COM in this model, also counts as success and needs
    // its own CoUninitialize; RPC_E_CHANGED_MODE, from a thread in the other model, is a failure,
    // so the destructor leaves that thread's COM alone.
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }

private:
    HRESULT result_;
};

// Adds the HRESULT as eight hex digits, so a result of 0x80004005 reads "what (system error
// 0x80004005)"; a longer text is cut to fit the 120-byte buffer.
std::string Failure(const char* what, HRESULT result) {
    char text[120];
    std::snprintf(text, sizeof text, "%s (system error 0x%08lX)", what, static_cast<unsigned long>(result));
    return text;
}

HRESULT MakeFactory(Ref<IWICImagingFactory>* factory) {
    return CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                            reinterpret_cast<void**>(factory->out()));
}

// Gives 0 for every format that is not indexed; callers use that 0 to choose the colour path
// instead of the index path.
int IndexedBits(const WICPixelFormatGUID& format) {
    if (IsEqualGUID(format, GUID_WICPixelFormat1bppIndexed)) return 1;
    if (IsEqualGUID(format, GUID_WICPixelFormat2bppIndexed)) return 2;
    if (IsEqualGUID(format, GUID_WICPixelFormat4bppIndexed)) return 4;
    if (IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) return 8;
    return 0;
}

// The frame's palette as the codec gives it (0xAARRGGBB); an indexed
// picture without one leaves it empty.
std::string PaletteColors(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame,
                          std::vector<std::uint32_t>* argb) {
    Ref<IWICPalette> palette;
    HRESULT result = factory->CreatePalette(palette.out());
    if (FAILED(result)) {
        return Failure("no palette object", result);
    }
    result = frame->CopyPalette(palette.get());
    // A frame without a palette is not an error here: the palette stays empty and the caller goes
    // on.
    if (result == WINCODEC_ERR_PALETTEUNAVAILABLE) {
        return {};
    }
    if (FAILED(result)) {
        return Failure("its palette could not be read", result);
    }
    UINT count = 0;
    // More than 256 entries would overflow `colors` below, so such a count is refused before
    // anything is copied.
    if (FAILED(palette->GetColorCount(&count)) || count > 256) {
        return "its palette could not be read";
    }
    WICColor colors[256] = {};
    UINT copied = 0;
    if (count > 0 && FAILED(palette->GetColors(count, colors, &copied))) {
        return "its palette could not be read";
    }
    // Takes the smaller of the count asked for and the count actually copied, so entries the codec
    // did not fill are never kept.
    argb->assign(colors, colors + std::min(copied, count));
    return {};
}

std::string CopyPalette(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, Picture* picture) {
    std::vector<std::uint32_t> argb;
    std::string error = PaletteColors(factory, frame, &argb);
    for (const std::uint32_t color : argb) {
        picture->palette.push_back(color & 0xFFFFFFu);  // the alpha is not part of a palette entry
    }
    return error;
}

// The first frame of the PNG in `bytes`, its size and its pixel format.
struct Frame {
    // The stream, decoder and frame are kept together because the frame reads through the decoder
    // and the decoder through the stream. Members are destroyed in reverse order, so the frame is
    // released first and the stream last.
    Ref<IWICStream> stream;
    Ref<IWICBitmapDecoder> decoder;
    Ref<IWICBitmapFrameDecode> frame;
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format{};
};

std::string OpenFrame(IWICImagingFactory* factory, std::span<const std::uint8_t> bytes, Frame* open) {
    // InitializeFromMemory takes a DWORD length, so a larger span could not be described to the
    // stream.
    if (bytes.size() > 0xFFFFFFFFu) {
        return "the file is too large";
    }
    HRESULT result = factory->CreateStream(open->stream.out());
    if (SUCCEEDED(result)) {
        // The codec only reads through this stream; the bytes stay the caller's.
        result = open->stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    }
    if (FAILED(result)) {
        return Failure("no stream over the file", result);
    }
    // The PNG decoder itself, not whichever decoder claims the bytes.
    result = factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, open->decoder.out());
    if (FAILED(result)) {
        return Failure("the system has no PNG decoder", result);
    }
    result = open->decoder->Initialize(open->stream.get(), WICDecodeMetadataCacheOnDemand);
    if (SUCCEEDED(result)) {
        result = open->decoder->GetFrame(0, open->frame.out());
    }
    if (SUCCEEDED(result)) {
        result = open->frame->GetSize(&open->width, &open->height);
    }
    if (SUCCEEDED(result)) {
        result = open->frame->GetPixelFormat(&open->format);
    }
    if (FAILED(result)) {
        return Failure("the system's PNG decoder refused it", result);
    }
    return {};
}

std::string DecodeFrame(IWICImagingFactory* factory, std::span<const std::uint8_t> bytes, bool withPixels,
                        Picture* picture) {
    Frame open;
    if (std::string error = OpenFrame(factory, bytes, &open); !error.empty()) {
        return error;
    }
    const UINT width = open.width;
    const UINT height = open.height;
    const WICPixelFormatGUID format = open.format;
    IWICBitmapFrameDecode* const frame = open.frame.get();
    HRESULT result = S_OK;
    // Width and height are set before any early return, so a picture that is not indexed still
    // reports its size, with bitsPerPixel 0 and an empty palette.
    picture->width = static_cast<int>(width);
    picture->height = static_cast<int>(height);
    picture->bitsPerPixel = IndexedBits(format);
    picture->indexed = picture->bitsPerPixel != 0;
    if (!picture->indexed) {
        return {};
    }
    std::string error = CopyPalette(factory, frame, picture);
    // Indices are copied only for 8-bit pictures, where one byte is one pixel and the stride is
    // just `width`. Pictures of 1, 2 or 4 bits return with their palette alone.
    if (!error.empty() || !withPixels || picture->bitsPerPixel != 8) {
        return error;
    }
    const std::uint64_t pixels = std::uint64_t(width) * height;
    // The cap is 1 << 24 = 16,777,216 pixels, so a 4096 by 4096 picture is just allowed. The check
    // comes before the resize, so an oversized header allocates nothing.
    if (pixels > kMaxCopiedPixels) {
        return "the picture is too large";
    }
    picture->indices.resize(pixels);
    result = frame->CopyPixels(nullptr, width, static_cast<UINT>(pixels), picture->indices.data());
    if (FAILED(result)) {
        // Clearing on failure means a caller never sees indices that were only partly copied.
        picture->indices.clear();
        return Failure("its pixels could not be read", result);
    }
    return {};
}

// Indices of 1, 2, 4 or 8 bits, packed as the codec copies them, one a pixel.
std::string CopyIndices(IWICBitmapFrameDecode* frame, UINT width, UINT height, int bits, Pixels* out) {
    // Rows are padded to whole bytes. At 2 bits and width 5 the stride is (10 + 7) / 8 = 2 bytes.
    const std::uint64_t stride = (std::uint64_t{width} * static_cast<unsigned>(bits) + 7) / 8;
    std::vector<BYTE> packed(static_cast<std::size_t>(stride * height));
    const HRESULT result = frame->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(packed.size()),
                                             packed.data());
    if (FAILED(result)) {
        return Failure("its pixels could not be read", result);
    }
    out->indices.resize(std::size_t{width} * height);
    const unsigned mask = (1u << bits) - 1;
    for (UINT y = 0; y < height; ++y) {
        const BYTE* row = packed.data() + y * stride;
        std::uint8_t* indices = out->indices.data() + std::size_t{y} * width;
        for (UINT x = 0; x < width; ++x) {
            const std::uint64_t bit = std::uint64_t{x} * static_cast<unsigned>(bits);
            // Pixels are packed from the high bit down. At 2 bits, x = 5 gives bit 10: byte 1,
            // shifted right by 8 - 2 - 2 = 4, then masked with 3.
            indices[x] = static_cast<std::uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) & mask);
        }
    }
    return {};
}

// Any other format, converted by the codec to 32-bit blue, green, red, alpha.
std::string CopyColours(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, UINT width, UINT height,
                        Pixels* out) {
    Ref<IWICFormatConverter> converter;
    HRESULT result = factory->CreateFormatConverter(converter.out());
    if (SUCCEEDED(result)) {
        // No dithering and no palette are passed, because the target is a direct colour format, so
        // the converter has no palette to reduce colours to.
        result = converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                       WICBitmapPaletteTypeCustom);
    }
    if (FAILED(result)) {
        return Failure("the system cannot convert its pixels", result);
    }
    out->rgba.resize(std::size_t{width} * height * 4);
    // The stride is width * 4 because BGRA has no row padding, and the buffer size is the whole
    // vector.
    result = converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(out->rgba.size()), out->rgba.data());
    if (FAILED(result)) {
        return Failure("its pixels could not be read", result);
    }
    for (std::size_t i = 0; i < out->rgba.size(); i += 4) {
        // Swapping bytes 0 and 2 of each pixel turns the codec's B, G, R, A order into the R, G,
        // B, A order that `rgba` holds.
        std::swap(out->rgba[i], out->rgba[i + 2]);
    }
    return {};
}

std::string DecodeAllPixels(IWICImagingFactory* factory, std::span<const std::uint8_t> bytes,
                            std::uint64_t maxPixelBytes, Pixels* out) {
    Frame open;
    if (std::string error = OpenFrame(factory, bytes, &open); !error.empty()) {
        return error;
    }
    const int bits = IndexedBits(open.format);
    out->width = static_cast<int>(open.width);
    out->height = static_cast<int>(open.height);
    // An indexed picture is counted at 5 bytes a pixel (4 of colour and 1 of index), others at 4.
    // A 1000 by 1000 indexed picture needs 5,000,000. The size is checked before any pixels are
    // copied, and width and height are already set so the caller can name them.
    if (std::uint64_t{open.width} * open.height * (bits != 0 ? 5 : 4) > maxPixelBytes) {
        out->tooLarge = true;
        return "the picture is too large";
    }
    if (bits == 0) {
        return CopyColours(factory, open.frame.get(), open.width, open.height, out);
    }
    if (std::string error = PaletteColors(factory, open.frame.get(), &out->palette); !error.empty()) {
        return error;
    }
    // For indexed pictures `rgba` is sized here but left unfilled: the caller colours the indices
    // into it through the palette.
    out->rgba.resize(std::size_t{open.width} * open.height * 4);
    return CopyIndices(open.frame.get(), open.width, open.height, bits, out);
}

std::string WriteFrame(IWICImagingFactory* factory, IStream* out, int width, int height,
                       std::span<const std::uint32_t, 256> colors, std::span<const std::uint8_t> indices) {
    Ref<IWICBitmapEncoder> encoder;
    // The PNG encoder is requested by its container format, the same way OpenFrame requests the
    // decoder.
    HRESULT result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out());
    if (FAILED(result)) {
        return Failure("the system has no PNG encoder", result);
    }
    Ref<IWICBitmapFrameEncode> frame;
    Ref<IPropertyBag2> options;
    result = encoder->Initialize(out, WICBitmapEncoderNoCache);
    // Every step runs only if the one before it succeeded, so the first failing HRESULT is the one
    // reported.
    if (SUCCEEDED(result)) result = encoder->CreateNewFrame(frame.out(), options.out());
    if (SUCCEEDED(result)) result = frame->Initialize(options.get());
    if (SUCCEEDED(result)) result = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
    WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
    if (SUCCEEDED(result)) result = frame->SetPixelFormat(&format);
    if (FAILED(result)) {
        return Failure("the system's PNG encoder refused the picture", result);
    }
    // The encoder answers with the format it will write; anything else would
    // turn the palette entries into colours.
    if (!IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) {
        return "the system's PNG encoder cannot write indexed pictures";
    }
    WICColor entries[256];
    for (std::size_t i = 0; i < 256; ++i) {
        // Each entry is forced opaque and keeps only its RGB. The alpha byte of the caller's
        // colours is ignored.
        entries[i] = 0xFF000000u | (colors[i] & 0xFFFFFFu);
    }
    Ref<IWICPalette> palette;
    result = factory->CreatePalette(palette.out());
    if (SUCCEEDED(result)) result = palette->InitializeCustom(entries, 256);
    if (SUCCEEDED(result)) result = frame->SetPalette(palette.get());
    if (SUCCEEDED(result)) {
        // The stride is `width` and the line count is `height`; EncodeIndexed has already checked
        // that `indices` holds exactly width * height bytes.
        result = frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width),
                                    static_cast<UINT>(indices.size()), const_cast<BYTE*>(indices.data()));
    }
    // The frame must be committed before the encoder, or the encoder has no finished frame to
    // write into the stream.
    if (SUCCEEDED(result)) result = frame->Commit();
    if (SUCCEEDED(result)) result = encoder->Commit();
    if (FAILED(result)) {
        return Failure("the system's PNG encoder failed", result);
    }
    return {};
}

std::string TakeBytes(IStream* stream, std::vector<std::uint8_t>* bytes) {
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    // The stream's size is found by seeking to its end, capped at kMaxEncodedBytes, and then the
    // stream is rewound so the read starts from the first byte.
    if (FAILED(stream->Seek(zero, STREAM_SEEK_END, &end)) || end.QuadPart > kMaxEncodedBytes ||
        FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr))) {
        return "the written picture could not be taken";
    }
    bytes->resize(static_cast<std::size_t>(end.QuadPart));
    ULONG read = 0;
    // An empty stream gives empty bytes and no error. A short read clears `bytes`, so a partial
    // file is never handed back.
    if (!bytes->empty() && (FAILED(stream->Read(bytes->data(), static_cast<ULONG>(bytes->size()), &read)) ||
                            read != bytes->size())) {
        bytes->clear();
        return "the written picture could not be taken";
    }
    return {};
}

}  // namespace

Picture Decode(std::span<const std::uint8_t> bytes, bool withPixels) {
    // `com` is declared before `factory`, so the factory is released before CoUninitialize runs.
    // The same order holds in DecodePixels and EncodeIndexed.
    ComScope com;
    Picture picture;
    Ref<IWICImagingFactory> factory;
    const HRESULT result = MakeFactory(&factory);
    if (FAILED(result)) {
        picture.error = Failure("the system's image codecs are missing", result);
        return picture;
    }
    picture.error = DecodeFrame(factory.get(), bytes, withPixels, &picture);
    return picture;
}

Pixels DecodePixels(std::span<const std::uint8_t> bytes, std::uint64_t maxPixelBytes) {
    ComScope com;
    Pixels pixels;
    Ref<IWICImagingFactory> factory;
    const HRESULT result = MakeFactory(&factory);
    if (FAILED(result)) {
        pixels.error = Failure("the system's image codecs are missing", result);
        return pixels;
    }
    // Only the allocations of DecodeAllPixels are guarded, which is where the picture's own size
    // decides how much is allocated.
    try {
        pixels.error = DecodeAllPixels(factory.get(), bytes, maxPixelBytes, &pixels);
    } catch (const std::bad_alloc&) {
        pixels.error = "out of memory";
    }
    // On any error the pixel data is dropped, but width, height and tooLarge are kept, so the
    // reader can still report the size that was refused.
    if (!pixels.error.empty()) {
        pixels.rgba.clear();
        pixels.indices.clear();
        pixels.palette.clear();
    }
    return pixels;
}

Encoded EncodeIndexed(int width, int height, std::span<const std::uint32_t, 256> palette,
                      std::span<const std::uint8_t> indices) {
    ComScope com;
    Encoded encoded;
    // The arguments are checked before any COM object is made; a zero or negative size, or indices
    // of the wrong length, fail here.
    if (width <= 0 || height <= 0 || indices.size() != std::size_t(width) * std::size_t(height)) {
        encoded.error = "the picture's pixels do not match its size";
        return encoded;
    }
    Ref<IWICImagingFactory> factory;
    HRESULT result = MakeFactory(&factory);
    if (FAILED(result)) {
        encoded.error = Failure("the system's image codecs are missing", result);
        return encoded;
    }
    Ref<IStream> stream;
    // Passing TRUE makes the stream free its memory when it is released, and the bytes have
    // already been copied out by TakeBytes.
    result = CreateStreamOnHGlobal(nullptr, TRUE, stream.out());
    if (FAILED(result)) {
        encoded.error = Failure("no stream for the picture", result);
        return encoded;
    }
    encoded.error = WriteFrame(factory.get(), stream.get(), width, height, palette, indices);
    // The bytes are taken only when the encoder succeeded. Otherwise `bytes` stays empty and
    // `error` holds the encoder's message.
    if (encoded.error.empty()) {
        encoded.error = TakeBytes(stream.get(), &encoded.bytes);
    }
    return encoded;
}

}  // namespace native_png
