// The player on GStreamer's playbin, for Linux. Qt Multimedia's GStreamer back end (Qt 6.4)
// can hang the thread that sets a file: it seeks the pipeline while GStreamer's own thread,
// which found the sound stream a moment before, waits to link the output under a lock the
// seek holds. Here the program's thread only sets states and the file; GStreamer's threads
// only hand their messages over.

#include "scheduler/sound/soundplayerbase.h"

#include <QFile>

#include <gst/gst.h>

namespace {

class GStreamerPlayer final : public SoundPlayerBase
{
public:
    GStreamerPlayer()
    {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        m_playbin = gst_element_factory_make("playbin", nullptr);
        if (!m_playbin)
            return;
        gst_object_ref_sink(m_playbin);
        // Sound only: a file that also holds pictures never opens a window.
        gst_util_set_object_arg(G_OBJECT(m_playbin), "flags", "audio+soft-volume");
        GstBus *bus = gst_element_get_bus(m_playbin);
        gst_bus_set_sync_handler(bus, &GStreamerPlayer::told, this, nullptr);
        gst_object_unref(bus);
    }
    ~GStreamerPlayer() override
    {
        if (!m_playbin)
            return;
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        GstBus *bus = gst_element_get_bus(m_playbin);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(m_playbin);
    }

    void play(const QString &localFile) override
    {
        // Back to nothing first: GStreamer's threads for the last file have ended when this
        // returns, so whatever they still said belongs to the play before.
        stopPlaying();
        const quint64 play = nextPlay();
        m_file = localFile;
        if (!m_playbin) {
            end(play, QStringLiteral("GStreamer's playbin is not installed"));
            return;
        }
        gchar *uri = gst_filename_to_uri(QFile::encodeName(localFile).constData(), nullptr);
        if (!uri) {
            end(play, QStringLiteral("the file's name cannot be made a file URI"));
            return;
        }
        g_object_set(m_playbin, "uri", uri, nullptr);
        g_free(uri);
        m_playing = true;
        if (gst_element_set_state(m_playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            end(play, QStringLiteral("the file does not play"));
    }
    void stop() override
    {
        stopPlaying();
        nextPlay();
    }
    QString file() const override { return m_file; }
    bool isPlaying() const override { return m_playing; }
    qint64 position() const override
    {
        gint64 at = 0;
        if (!m_playing || !gst_element_query_position(m_playbin, GST_FORMAT_TIME, &at))
            return 0;
        return at / GST_MSECOND;
    }

private:
    void stopPlaying() override
    {
        m_playing = false;
        if (m_playbin)
            gst_element_set_state(m_playbin, GST_STATE_NULL);
    }

    // On whichever thread posts the message: nothing but handing it over.
    static GstBusSyncReply told(GstBus *, GstMessage *message, gpointer data)
    {
        auto *self = static_cast<GStreamerPlayer *>(data);
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
            self->end(self->currentPlay(), QString());
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError *error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            const QString why = error && error->message ? QString::fromUtf8(error->message)
                                                        : QStringLiteral("the file does not play");
            g_clear_error(&error);
            self->end(self->currentPlay(), why);
        }
        return GST_BUS_DROP;
    }

    GstElement *m_playbin = nullptr;
    QString m_file;
    bool m_playing = false;
};

} // namespace

std::unique_ptr<SoundPlayer> MakeSoundPlayer()
{
    return std::make_unique<GStreamerPlayer>();
}
