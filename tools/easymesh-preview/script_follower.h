#pragma once

// Follows one EasyMesh script file for --watch: compiles it at once, then
// again whenever it is saved (inotify on its directory, so that editors
// that save by writing a new file and renaming it over the old one are
// seen too). A script that does not compile leaves the last good mesh in
// place, with the reason kept for display. Main thread.
//
//   ScriptFollower follower("shape.em");
//   each frame: if (follower.Poll()) { redraw follower.Mesh(), show follower.Error() }

#include <memory>
#include <string>

namespace ruk
{
class EasyMesh;
}

namespace preview
{

class ScriptFollower
{
public:
    explicit ScriptFollower(std::string path);
    ~ScriptFollower();
    ScriptFollower(ScriptFollower const &) = delete;
    ScriptFollower &operator=(ScriptFollower const &) = delete;

    // Never blocks. True when the file was saved since the last call and
    // read again: Mesh, Error or both may have changed.
    bool Poll();

    // The mesh of the last version that compiled; null before any did.
    ruk::EasyMesh *Mesh() const { return m_mesh.get(); }
    // Counts up with every new good mesh.
    int Generation() const { return m_generation; }
    // Why the file's current version gave no mesh (several lines: the
    // engine's message, then the line of the script with a caret under the
    // error); empty when it compiled.
    std::string const &Error() const { return m_error; }
    // False when the file cannot be followed (inotify refused); the mesh
    // and error of the first reading are still there.
    bool IsFollowing() const { return m_inotify >= 0; }

private:
    void Load();

    std::string m_path, m_name;
    int m_inotify = -1;
    std::unique_ptr<ruk::EasyMesh> m_mesh;
    int m_generation = 0;
    std::string m_error;
};

} // namespace preview
