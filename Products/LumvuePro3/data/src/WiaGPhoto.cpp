// Cameras through libgphoto2. The gphoto2 context and the cameras are not thread-safe: one
// device thread owns them, and every call of the back end runs there and is waited for.
#include <gphoto2/gphoto2.h>

#include <condition_variable>
#include <ctime>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "Data/WiaDevices.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace wia {
namespace {

// Runs tasks one after the other on its own thread.
class DeviceThread {
public:
    DeviceThread() : m_thread([this] { Loop(); }) {}
    // The flag is set under the lock so that Loop cannot miss it between testing its condition and
    // going to sleep. Tasks still queued are run before the join returns.
    ~DeviceThread() {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    // Blocks until the task has run and passes on its result or its exception. A task must not use
    // Call on the same thread object: it would wait for a queue that cannot move on until it
    // returns.
    template <class F>
    auto Call(F&& task) -> decltype(task()) {
        std::packaged_task<decltype(task())()> packaged(std::forward<F>(task));
        auto result = packaged.get_future();
        {
            std::lock_guard lock(m_lock);
            // std::function needs a copyable callable and packaged_task can only be moved, so the
            // queue holds a reference to the local one while this function waits in get().
            m_tasks.emplace_back([&packaged] { packaged(); });
        }
        m_wake.notify_one();
        return result.get();
    }

private:
    void Loop() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
                // The wait ends with a task or a stop request, so an empty queue here means stop.
                // Testing the queue rather than the flag is what lets the remaining tasks finish.
                if (m_tasks.empty()) return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            // Runs without the lock, so other callers can queue their work during a slow camera
            // operation.
            task();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    std::thread m_thread;  // last: starts when the rest is ready
};

// The camera is null until CreateDevice has opened it, and root is 0 until its first key is made.
struct Device {
    CameraPort port;
    Camera* camera = nullptr;
    ItemKey root = 0;
};

// device is an index into the back end's device list, which is why CloseAll empties both lists
// together. A file IMG_1.JPG in /DCIM has folder "/DCIM"; the folder itself has the same folder
// text and an empty name.
struct Item {
    size_t device;
    std::string folder;  // the camera folder ("/" for the root)
    std::string name;    // empty for a folder item
};

// The list owns its strings, so they are copied before it is reset or freed. Entries that cannot
// be read are left out.
std::vector<std::string> Names(CameraList* list) {
    std::vector<std::string> names;
    for (int i = 0, n = gp_list_count(list); i < n; ++i) {
        const char* name = nullptr;
        if (gp_list_get_name(list, i, &name) >= GP_OK && name) names.emplace_back(name);
    }
    return names;
}

// "/" and DCIM give /DCIM, then /DCIM and 100 give /DCIM/100. Without the root case the first
// would start with two slashes.
std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Writes the eight words in the order CWIAEntry::GetModifiedTime reads them, in UTC. tm counts
// years from 1900 and months from 0, so time 0 becomes 1970, 1, 4 (Thursday), 1, 0, 0, 0, 0. A
// time that cannot be converted gives an empty value.
Value Time(time_t when) {
    tm utc{};
    if (!gmtime_r(&when, &utc)) return {};
    return std::vector<uint16_t>{uint16_t(utc.tm_year + 1900), uint16_t(utc.tm_mon + 1), uint16_t(utc.tm_wday),
                                 uint16_t(utc.tm_mday), uint16_t(utc.tm_hour), uint16_t(utc.tm_min),
                                 uint16_t(utc.tm_sec), 0};
}

class GPhotoBackend : public IBackend {
public:
    GPhotoBackend(std::vector<CameraPort> extra, ItemKey firstKey) : m_extra(std::move(extra)), m_next(firstKey) {
        // The context is created on the device thread like every later use of it. That thread is
        // the last member, so the others are ready when this task runs.
        m_thread.Call([this] { m_context = gp_context_new(); });
    }
    ~GPhotoBackend() override {
        // Cameras go before the context, because closing them still needs it.
        m_thread.Call([this] {
            CloseAll();
            if (m_context) gp_context_unref(m_context);
        });
    }

    std::vector<DeviceInfo> EnumerateDevices() override {
        return m_thread.Call([this] {
            // Listing starts from nothing: open cameras are closed and all keys handed out earlier
            // stop working. Devices are listed unopened; CreateDevice opens them one at a time.
            CloseAll();
            std::vector<CameraPort> ports = Detect();
            ports.insert(ports.end(), m_extra.begin(), m_extra.end());
            std::vector<DeviceInfo> infos;
            for (CameraPort& port : ports) {
                // CreateDevice rebuilds this same text, such as Model@usb:001,004, to find the
                // device, so both places must change together. It is formed before the port is
                // moved into the device list.
                const std::wstring id = win::Utf8ToWide(port.model + "@" + port.port);
                infos.push_back({{L"Unique Device ID", id}, {L"Description", win::Utf8ToWide(port.model)}});
                m_devices.push_back(Device{std::move(port)});
            }
            return infos;
        });
    }

    // Finds devices from the last EnumerateDevices; an id not among them gives kFailed, a camera
    // that will not open gives kGone. Calling it again for an open device reuses the camera and
    // returns the same root key.
    int32_t CreateDevice(const std::wstring& deviceID, ItemKey& root) override {
        return m_thread.Call([&]() -> int32_t {
            for (size_t i = 0; i < m_devices.size(); ++i) {
                Device& device = m_devices[i];
                if (win::Utf8ToWide(device.port.model + "@" + device.port.port) != deviceID) continue;
                if (!device.camera && !Open(device)) return kGone;
                if (!device.root) device.root = Add(Item{i, "/", {}});
                root = device.root;
                return kOk;
            }
            return kFailed;
        });
    }

    int32_t ReadProperty(ItemKey key, uint32_t id, Value& value) override {
        return m_thread.Call([&]() -> int32_t {
            // The pointer is used inside this task alone, where no other task can erase the item.
            const Item* item = Find(key);
            if (!item) return kNoItem;
            Device& device = m_devices[item->device];
            const bool root = key == device.root;
            const bool folder = item->name.empty();
            const std::string full = folder ? item->folder : Join(item->folder, item->name);
            switch (id) {
                case kDeviceType:
                    // The type belongs to the device, so folders and files below the root do not
                    // report one.
                    if (!root) return kFailed;
                    value = int32_t(0x20000);  // class 2: camera
                    return kOk;
                case kItemFlags:
                    // A root is a folder as well: it carries both flags, a file just kFile.
                    value = int32_t(folder ? kFolder | (root ? kRoot : 0) : kFile);
                    return kOk;
                case kItemName: {
                    // The last part of the folder path: /DCIM/100 gives 100. For the root "/" this
                    // is empty, and the camera's model is used instead.
                    std::string name = folder ? item->folder.substr(item->folder.rfind('/') + 1) : item->name;
                    // IMG_1.JPG becomes IMG_1. Without a dot rfind gives npos, and substr then
                    // keeps the whole name.
                    if (!folder) name = name.substr(0, name.rfind('.'));
                    value = win::Utf8ToWide(root ? device.port.model : name);
                    return kOk;
                }
                case kFileNameExtension: {
                    const size_t dot = item->name.rfind('.');
                    // A file such as README has no extension property, so its display name gets no
                    // trailing dot.
                    if (folder || dot == std::string::npos) return kFailed;
                    value = win::Utf8ToWide(item->name.substr(dot + 1));
                    return kOk;
                }
                case kFullItemName:
                    value = win::Utf8ToWide(full);
                    return kOk;
                case kItemSize:
                case kItemTime:
                case kPixelsPerLine:
                case kNumberOfLines:
                    return folder ? kFailed : FileInfo(device, *item, id, value);
                // Thumbnail ids end here too, so the controller finds no thumbnails for these
                // items.
                default:
                    return kFailed;
            }
        });
    }

    int32_t EnumerateChildren(ItemKey key, std::vector<ItemKey>& children) override {
        return m_thread.Call([&]() -> int32_t {
            const Item* item = Find(key);
            // A file is a valid item without children, hence kOk with nothing added; an unknown
            // key is kNoItem.
            if (!item || !item->name.empty()) return item ? kOk : kNoItem;
            const Item parent = *item;
            Device& device = m_devices[parent.device];
            CameraList* list = nullptr;
            gp_list_new(&list);
            int result = gp_camera_folder_list_folders(device.camera, parent.folder.c_str(), list, m_context);
            const std::vector<std::string> folders = result >= GP_OK ? Names(list) : std::vector<std::string>{};
            // The same list serves both queries and must be emptied, or the folder names would
            // come back among the files.
            gp_list_reset(list);
            if (result >= GP_OK) result = gp_camera_folder_list_files(device.camera, parent.folder.c_str(), list, m_context);
            const std::vector<std::string> files = result >= GP_OK ? Names(list) : std::vector<std::string>{};
            gp_list_free(list);
            // Tested before any key is made, so a failure of either query leaves children
            // unchanged and no half-listed folder behind.
            if (result < GP_OK) return kGone;
            // Folders come before files. Listing the same folder twice makes new keys for the same
            // entries; the earlier keys are not replaced.
            for (const std::string& folder : folders) children.push_back(Add(Item{parent.device, Join(parent.folder, folder), {}}));
            for (const std::string& file : files) children.push_back(Add(Item{parent.device, parent.folder, file}));
            return kOk;
        });
    }

    // The whole file is held in memory before it is written. kGone means the camera did not
    // deliver it, kFailed that the item is a folder or the local write failed.
    int32_t TransferToFile(ItemKey key, const std::wstring& path) override {
        return m_thread.Call([&]() -> int32_t {
            const Item* item = Find(key);
            if (!item || item->name.empty()) return item ? kFailed : kNoItem;
            Device& device = m_devices[item->device];
            CameraFile* file = nullptr;
            gp_file_new(&file);
            int result = gp_camera_file_get(device.camera, item->folder.c_str(), item->name.c_str(), GP_FILE_TYPE_NORMAL,
                                            file, m_context);
            const char* data = nullptr;
            unsigned long size = 0;
            if (result >= GP_OK) result = gp_file_get_data_and_size(file, &data, &size);
            int32_t answer = result < GP_OK ? kGone : kOk;
            if (answer == kOk) {
                std::error_code error;
                if (!WriteFileAtomically(win::PathOfWide(path), std::string_view(data, size), error)) answer = kFailed;
            }
            // data points into the file object, so it is released after the write, on success and
            // failure alike.
            gp_file_unref(file);
            return answer;
        });
    }

    int32_t DeleteItem(ItemKey key) override {
        return m_thread.Call([&]() -> int32_t {
            const Item* item = Find(key);
            if (!item || item->name.empty()) return item ? kFailed : kNoItem;
            Device& device = m_devices[item->device];
            if (gp_camera_file_delete(device.camera, item->folder.c_str(), item->name.c_str(), m_context) < GP_OK)
                return kFailed;
            // Once the camera has deleted the file, its key is forgotten and later calls with it
            // get kNoItem. After a failed deletion the key stays usable. item must not be read
            // past this line.
            m_items.erase(key);
            return kOk;
        });
    }

    // Forgets this one key. The camera stays open, and items below a revoked folder keep their
    // keys.
    void Revoke(ItemKey key) override {
        m_thread.Call([&] { m_items.erase(key); });
    }

private:
    // A failed detection gives an empty list, so the extra ports are still offered. In each list
    // entry the name is the model and the value the port.
    std::vector<CameraPort> Detect() {
        std::vector<CameraPort> ports;
        CameraList* list = nullptr;
        gp_list_new(&list);
        if (gp_camera_autodetect(list, m_context) >= GP_OK) {
            for (int i = 0, n = gp_list_count(list); i < n; ++i) {
                const char* model = nullptr;
                const char* port = nullptr;
                if (gp_list_get_name(list, i, &model) >= GP_OK && gp_list_get_value(list, i, &port) >= GP_OK && model && port)
                    ports.push_back({model, port});
            }
        }
        gp_list_free(list);
        return ports;
    }

    // device.camera is set after the last step has succeeded, so a non-null camera is an
    // initialised one. CloseAll and the item calls rely on that.
    bool Open(Device& device) {
        CameraAbilitiesList* abilitiesList = nullptr;
        GPPortInfoList* portList = nullptr;
        Camera* camera = nullptr;
        bool ok = gp_abilities_list_new(&abilitiesList) >= GP_OK && gp_abilities_list_load(abilitiesList, m_context) >= GP_OK &&
                  gp_port_info_list_new(&portList) >= GP_OK && gp_port_info_list_load(portList) >= GP_OK &&
                  gp_camera_new(&camera) >= GP_OK;
        if (ok) {
            const int model = gp_abilities_list_lookup_model(abilitiesList, device.port.model.c_str());
            const int port = gp_port_info_list_lookup_path(portList, device.port.port.c_str());
            CameraAbilities abilities;
            GPPortInfo info;
            // Lookups answer with a negative number when nothing matches. Driver and port have to
            // be set before gp_camera_init, which otherwise would look for a camera by itself and
            // might pick a different one.
            ok = model >= 0 && port >= 0 && gp_abilities_list_get_abilities(abilitiesList, model, &abilities) >= GP_OK &&
                 gp_camera_set_abilities(camera, abilities) >= GP_OK &&
                 gp_port_info_list_get_info(portList, port, &info) >= GP_OK && gp_camera_set_port_info(camera, info) >= GP_OK &&
                 gp_camera_init(camera, m_context) >= GP_OK;
        }
        // Both lists are needed just for the setup and are freed on either outcome; a list that
        // was not created is still null.
        if (portList) gp_port_info_list_free(portList);
        if (abilitiesList) gp_abilities_list_free(abilitiesList);
        if (!ok) {
            if (camera) gp_camera_unref(camera);
            return false;
        }
        device.camera = camera;
        return true;
    }

    void CloseAll() {
        for (Device& device : m_devices)
            if (device.camera) {
                // Ends the session with the camera before its reference is given up.
                gp_camera_exit(device.camera, m_context);
                gp_camera_unref(device.camera);
            }
        m_devices.clear();
        m_items.clear();
    }

    int32_t FileInfo(Device& device, const Item& item, uint32_t id, Value& value) {
        CameraFileInfo info{};
        if (gp_camera_file_get_info(device.camera, item.folder.c_str(), item.name.c_str(), &info, m_context) < GP_OK)
            return kGone;
        const CameraFileInfoFile& file = info.file;
        // The fields mask tells which values the camera supplied. A size above 0x7FFFFFFF would
        // turn negative in int32_t, so it is reported as kFailed and the file counts as one of
        // unknown size, not as an empty one.
        if (id == kItemSize && (file.fields & GP_FILE_INFO_SIZE) && file.size <= 0x7FFFFFFF) value = int32_t(file.size);
        else if (id == kItemTime && (file.fields & GP_FILE_INFO_MTIME)) value = Time(file.mtime);
        else if (id == kPixelsPerLine && (file.fields & GP_FILE_INFO_WIDTH)) value = int32_t(file.width);
        else if (id == kNumberOfLines && (file.fields & GP_FILE_INFO_HEIGHT)) value = int32_t(file.height);
        else return kFailed;
        // Catches a time that could not be converted; the numeric values do not count as empty.
        return IsEmpty(value) ? kFailed : kOk;
    }

    // Keys count up and are not restarted by a new listing, so a key from an earlier one finds
    // nothing instead of a different item.
    ItemKey Add(Item item) {
        const ItemKey key = m_next++;
        m_items.emplace(key, std::move(item));
        return key;
    }
    // The pointer survives later insertions, as std::map does not move its elements, but not the
    // erasing of that item.
    const Item* Find(ItemKey key) const {
        auto it = m_items.find(key);
        return it == m_items.end() ? nullptr : &it->second;
    }

    const std::vector<CameraPort> m_extra;
    ItemKey m_next;
    GPContext* m_context = nullptr;
    std::vector<Device> m_devices;
    std::map<ItemKey, Item> m_items;
    DeviceThread m_thread;  // last: gone first, after its final task ran
};

}  // namespace

// firstKey must not be 0: the controller takes that as no item, and Device::root as not yet made.
// Under the default back end, keys must also stay below the scanners' range.
std::shared_ptr<IBackend> MakeGPhotoBackend(std::vector<CameraPort> extra, ItemKey firstKey) {
    return std::make_shared<GPhotoBackend>(std::move(extra), firstKey);
}

}  // namespace wia
