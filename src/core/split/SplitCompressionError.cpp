/*
 * Maps each error kind to its fixed user-facing Chinese sentence. The file name an error may carry
 * never enters the text, so two errors of one kind read the same whatever file they name.
 */
#include "core/split/SplitCompressionError.h"

QString SplitCompressionError::message() const {
    switch (m_kind) {
        case Kind::sourceUnavailable:
            return QStringLiteral(u"压缩源文件已不存在或无法读取，请重新添加。");
        case Kind::sourceUnreadable:
            return QStringLiteral(u"部分文件无法读取，无法安全创建压缩包。");
        case Kind::existingOutput:
            return QStringLiteral(u"目标位置已存在同名分卷文件，请选择覆盖、自动重命名或取消。");
        case Kind::noInput:
            return QStringLiteral(u"请先添加需要压缩的文件或文件夹。");
        case Kind::invalidVolumeSize:
            return QStringLiteral(u"每卷大小必须大于 0。");
        case Kind::unreadableVolumeSize:
            return QStringLiteral(u"每卷大小是无法识别的数字，请填写数字。");
        case Kind::volumeTooLarge:
            // The 1 TB here is the decimal terabyte the planner enforces as kLargestVolume (1e12
            // bytes).
            return QStringLiteral(u"每卷大小不能超过 1 TB。");
        case Kind::zipVolumeTooSmall:
            // The 65,536 bytes here must match SplitCompressionPlanner::kZipSmallestVolume (64 *
            // 1024); change both together.
            return QStringLiteral(u"ZIP 分卷每卷至少 64 KiB（65,536 字节），请调大每卷大小或改用 7Z 分卷。");
        case Kind::unsupportedFormat:
            return QStringLiteral(u"当前压缩格式或压缩引擎不支持创建分卷压缩包，请更换格式。");
        case Kind::passwordMismatch:
            return QStringLiteral(u"两次输入的密码不一致，请重新确认。");
        case Kind::outputNotWritable:
            return QStringLiteral(u"没有权限写入该文件夹，请更换保存位置。");
        case Kind::insufficientDiskSpace:
            return QStringLiteral(u"目标磁盘可用空间不足，无法安全开始压缩。");
        case Kind::invalidBaseName:
            return QStringLiteral(u"请填写压缩包名称。");
    }
    // Reached only when m_kind holds a value outside the enumerators, such as one cast from an
    // integer; the empty message avoids running off the end of a non-void function.
    return {};
}
