#include "image/image.h"

#include <atomic>
#include <mutex>

#include "image/dummy_image_data.h"
#include "image/sdl_image_data.h"
#include "ruk/base/array.h"
#include "ruk/base/assert.h"
#include "ruk/base/hash.h"
#include "ruk/base/log.h"

namespace ruk
{

namespace
{

struct LoaderNode
{
    ImageLoaderFactory factory;
    LoaderNode *next;
    int32_t priority;
};

struct RegistryEntry
{
    uint32_t hash;
    String name;
    Image *image;
};

// The process-wide state of image/, in one record, made on first use and
// never destroyed: back ends register from any file's static initialisation,
// and images live until the process ends, so they stay reachable (and out
// of the leak check's way) up to the very end.
struct ImageState
{
    static ImageState &Get()
    {
        static ImageState *const state = new ImageState;
        return *state;
    }

    // RegisterImageLoader, during static initialisation or on the main
    // thread: the back ends, highest priority first.
    LoaderNode *loader_list = nullptr;

    // Image::Create and Image::Destroy, any thread under registry_lock:
    // every image taken. Images are taken on the main thread but may be
    // given back by an owner's destructor on the game thread.
    std::mutex registry_lock;
    Array<RegistryEntry> registry;

    // LimitPictureSide, any thread: the largest picture side accepted.
    std::atomic<int> side_limit{ MaxPictureSide };
};

struct BuiltinLoaders
{
    BuiltinLoaders()
    {
        RegisterImageLoader(SdlImageData::Create, 50);
        RegisterImageLoader(DummyImageData::Create, 0);
    }
} const builtin_loaders;

} // namespace

void LimitPictureSide(int pixels)
{
    if (pixels > 0)
        ImageState::Get().side_limit = pixels < MaxPictureSide ? pixels : MaxPictureSide;
}

int PictureSideLimit()
{
    return ImageState::Get().side_limit;
}

bool CheckPictureSize(char const *name, int64_t width, int64_t height)
{
    int side = PictureSideLimit();
    if (width <= side && height <= side && width * height <= MaxPicturePixels)
        return true;
    Log::Error("image %s is %lld × %lld, larger than %d × %d or %lld pixels\n", name,
               (long long)width, (long long)height, side, side, (long long)MaxPicturePixels);
    return false;
}

void RegisterImageLoader(ImageLoaderFactory factory, int32_t priority)
{
    LoaderNode **link = &ImageState::Get().loader_list;
    while (*link && (*link)->priority > priority)
        link = &(*link)->next;
    *link = new LoaderNode{ factory, *link, priority };
}

Image *Image::Create(char const *name)
{
    ImageState &images = ImageState::Get();
    std::lock_guard<std::mutex> guard(images.registry_lock);

    uint32_t hash = Hash(name);
    Image *img = nullptr;
    for (RegistryEntry &entry : images.registry)
        if (entry.hash == hash && entry.name == name)
        {
            img = entry.image;
            break;
        }

    if (!img)
    {
        img = new Image();
        for (LoaderNode *node = images.loader_list; node && !img->m_data; node = node->next)
            img->m_data = node->factory(name);
        // The placeholder back end never fails, so there is always data.
        ASSERT(img->m_data, "no image loader could provide %s", name);
        images.registry.Push(RegistryEntry{ hash, String(name), img });
    }

    ++img->m_data->m_refcount;
    return img;
}

void Image::Destroy(Image *img)
{
    std::lock_guard<std::mutex> guard(ImageState::Get().registry_lock);
    ASSERT(img->m_data->m_refcount > 0);
    --img->m_data->m_refcount;
}

ivec2 Image::GetSize() const
{
    return m_data->m_size;
}

PixelFormat Image::GetFormat() const
{
    return m_data->m_format;
}

uint8_t *Image::Lock()
{
    return m_data->GetData();
}

int32_t Image::RefCount() const
{
    return m_data->m_refcount;
}

} // namespace ruk
