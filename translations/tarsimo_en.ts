<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>QSerialPort</name>
    <message>
        <source>Permission error while locking the device</source>
        <translation>Permission error while locking the device</translation>
    </message>
</context>
<context>
    <name>SendFile</name>
    <message>
        <source>命名管道</source>
        <translation>a named pipe</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>套接字</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>特殊文件</source>
        <translation>a special file</translation>
    </message>
    <message>
        <source>它是%1，不是普通文件，发送区只载入普通文件</source>
        <translation>It is %1, not a regular file; the send box loads regular files only</translation>
    </message>
    <message>
        <source>文件大小 %1 字节，超过发送区载入文件的上限 %2 字节 (64 MiB)</source>
        <translation>The file has %1 bytes, more than the send box loads (%2 bytes, 64 MiB)</translation>
    </message>
</context>
<context>
    <name>SendFileLoading</name>
    <message>
        <source>正在载入文件……</source>
        <translation>Loading the file...</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>载入文件</source>
        <translation>Loading File</translation>
    </message>
</context>
<context>
    <name>tarsimo::ErrorDisplay</name>
    <message>
        <source>Unknown failure.</source>
        <translation>Unknown failure.</translation>
    </message>
</context>
<context>
    <name>tarsimo::about::TAboutBox</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>系统信息</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>软件建设者信息</source>
        <translation>Authors</translation>
    </message>
    <message>
        <source>版本号：V1.18</source>
        <translation>Version: V1.18</translation>
    </message>
    <message>
        <source>Tarsimo 项目主页：tarsimo.org</source>
        <translation>Tarsimo home page: tarsimo.org</translation>
    </message>
    <message>
        <source>本软件可免费使用、复制和分发，不提供任何担保。</source>
        <translation>This software may be used, copied and distributed free of charge, without any warranty.</translation>
    </message>
    <message>
        <source>本软件由 Tarsimo 项目组编写</source>
        <translation>Written by the Tarsimo project team</translation>
    </message>
    <message>
        <source>所在地：中国</source>
        <translation>Location: China</translation>
    </message>
    <message>
        <source>即时通讯群号：11800118</source>
        <translation>Chat group: 11800118</translation>
    </message>
    <message>
        <source>主页：https://tarsimo.org/</source>
        <translation>Home page: https://tarsimo.org/</translation>
    </message>
    <message>
        <source>电子邮件：team@tarsimo.org</source>
        <translation>E-mail: team@tarsimo.org</translation>
    </message>
    <message>
        <source>软件版本升级记录:</source>
        <translation>Version history:</translation>
    </message>
    <message>
        <source>1.10:增加窗口定位记忆功能；保存相应设置 ；</source>
        <translation>1.10: the window keeps its place; settings are saved;</translation>
    </message>
    <message>
        <source>1.12:消除累加显示时的闪烁感</source>
        <translation>1.12: no more flicker as the view grows</translation>
    </message>
    <message>
        <source>1.14:也是为了消除累加显示时的闪烁感，原来用memo,改为richedit；</source>
        <translation>1.14: the same flicker: memo replaced by richedit;</translation>
    </message>
    <message>
        <source>1.16:增加了ctrl+F,F3键组合使用，搜索字符串功能;</source>
        <translation>1.16: search for text with Ctrl+F and F3;</translation>
    </message>
    <message>
        <source>1.18:调整发送较大数据量时的异常问题。</source>
        <translation>1.18: fixed a fault when sending large amounts of data.</translation>
    </message>
    <message>
        <source>相关组件可以到本程序支持者主页下载。</source>
        <translation>The components used are on the supporters&apos; home pages.</translation>
    </message>
</context>
<context>
    <name>tarsimo::app::LanguageChoice</name>
    <message>
        <source>语言 / &amp;Language</source>
        <translation>语言 / &amp;Language</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>界面语言将在下次启动时改变。</source>
        <translation>The interface language changes the next time Tarsimo starts.</translation>
    </message>
</context>
<context>
    <name>tarsimo::app::LineLamps</name>
    <message>
        <source>%1：状态未知（串口未打开，或设备不报告此线）</source>
        <translation>%1: state unknown (the port is not open, or the device does not report this line)</translation>
    </message>
    <message>
        <source>%1：有效</source>
        <translation>%1: active</translation>
    </message>
    <message>
        <source>%1：无效</source>
        <translation>%1: inactive</translation>
    </message>
</context>
<context>
    <name>tarsimo::app::MainMenu</name>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>视图(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>端口(&amp;P)</source>
        <translation>&amp;Port</translation>
    </message>
    <message>
        <source>发送(&amp;S)</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
</context>
<context>
    <name>tarsimo::app::PortLines</name>
    <message>
        <source>DTR(&amp;D)</source>
        <translation>&amp;DTR</translation>
    </message>
    <message>
        <source>RTS(&amp;T)</source>
        <translation>R&amp;TS</translation>
    </message>
    <message>
        <source>硬件流控 RTS/CTS(&amp;H)</source>
        <translation>&amp;Hardware Flow Control (RTS/CTS)</translation>
    </message>
    <message>
        <source>复位脉冲(&amp;P)</source>
        <translation>Reset &amp;Pulse</translation>
    </message>
    <message>
        <source>发送中断(&amp;B)</source>
        <translation>Send &amp;Break</translation>
    </message>
    <message>
        <source>串口未打开。</source>
        <translation>The port is not open.</translation>
    </message>
</context>
<context>
    <name>tarsimo::app::PortReturn</name>
    <message>
        <source>自动重连(&amp;A)</source>
        <translation>&amp;Auto Reconnect</translation>
    </message>
</context>
<context>
    <name>tarsimo::app::SendChoices</name>
    <message>
        <source>无(&amp;N)</source>
        <translation>&amp;None</translation>
    </message>
    <message>
        <source>行尾(&amp;E)</source>
        <translation>Line &amp;End</translation>
    </message>
    <message>
        <source>保存历史(&amp;H)</source>
        <translation>Keep &amp;History</translation>
    </message>
</context>
<context>
    <name>tarsimo::app::SystemInfoDialog</name>
    <message>
        <source>Qt：编译时 %1，运行时 %2</source>
        <translation>Qt: %1 at build time, %2 at run time</translation>
    </message>
    <message>
        <source>系统：%1（%2 %3，%4），图形平台 %5</source>
        <translation>System: %1 (%2 %3, %4), graphics platform %5</translation>
    </message>
    <message>
        <source>设置文件：%1</source>
        <translation>Settings file: %1</translation>
    </message>
    <message>
        <source>端口：</source>
        <translation>Ports:</translation>
    </message>
    <message>
        <source>  Com%1：%2</source>
        <translation>  Com%1: %2</translation>
    </message>
    <message>
        <source>系统信息</source>
        <translation>System Information</translation>
    </message>
    <message>
        <source>复制到剪贴板</source>
        <translation>Copy to Clipboard</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>tarsimo::app::TMainForm</name>
    <message>
        <source>串口已断开：%1</source>
        <translation>Port disconnected: %1</translation>
    </message>
    <message>
        <source>串口已断开：Com%1 (%2)</source>
        <translation>Port disconnected: Com%1 (%2)</translation>
    </message>
    <message>
        <source>没有此设备</source>
        <translation>No such device</translation>
    </message>
    <message>
        <source>未映射设备（设置文件中此端口为空）</source>
        <translation>No device mapped (this port is empty in the settings file)</translation>
    </message>
    <message>
        <source>All File (*)</source>
        <translation>All Files (*)</translation>
    </message>
    <message>
        <source>保存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>撤消(&amp;z)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>剪切(&amp;x)</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>复制(&amp;c)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>粘贴(&amp;v)</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>全选(&amp;a)</source>
        <translation>Select &amp;All</translation>
    </message>
    <message>
        <source>串  口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud</translation>
    </message>
    <message>
        <source>校验位</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>数据位</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>停止位</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>重置串口</source>
        <translation>Reset port</translation>
    </message>
    <message>
        <source>关闭端口</source>
        <translation>Close port</translation>
    </message>
    <message>
        <source>清空显示</source>
        <translation>Clear view</translation>
    </message>
    <message>
        <source>保存显示数据</source>
        <translation>Save view</translation>
    </message>
    <message>
        <source>十六进制接收</source>
        <translation>Show as hex</translation>
    </message>
    <message>
        <source>停止显示</source>
        <translation>Pause view</translation>
    </message>
    <message>
        <source>自动清空接收</source>
        <translation>Auto clear</translation>
    </message>
    <message>
        <source>逐行显示</source>
        <translation>Line by line</translation>
    </message>
    <message>
        <source>十六进制发送</source>
        <translation>Send as hex</translation>
    </message>
    <message>
        <source>自动发送(周期修改后重选)</source>
        <translation>Auto (re-tick on change)</translation>
    </message>
    <message>
        <source>自动发送周期</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>系统信息</source>
        <translation>About</translation>
    </message>
    <message>
        <source>计数复位</source>
        <translation>Reset counts</translation>
    </message>
    <message>
        <source>手动发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>清空发送</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>保存显示数据(&amp;S)…</source>
        <translation>&amp;Save View...</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>清空显示(&amp;C)</source>
        <translation>&amp;Clear View</translation>
    </message>
    <message>
        <source>时间戳(&amp;T)</source>
        <translation>&amp;Timestamps</translation>
    </message>
    <message>
        <source>接收区容量(&amp;M)…</source>
        <translation>View C&amp;apacity...</translation>
    </message>
    <message>
        <source>计数复位(&amp;R)</source>
        <translation>&amp;Reset Counts</translation>
    </message>
    <message>
        <source>重置串口(&amp;R)</source>
        <translation>&amp;Reset Port</translation>
    </message>
    <message>
        <source>手动发送(&amp;S)</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>停止发送(&amp;T)</source>
        <translation>S&amp;top Sending</translation>
    </message>
    <message>
        <source>从文件载入(&amp;O)…</source>
        <translation>&amp;Open File...</translation>
    </message>
    <message>
        <source>清空发送(&amp;C)</source>
        <translation>&amp;Clear Send Box</translation>
    </message>
    <message>
        <source>系统信息(&amp;I)…</source>
        <translation>System &amp;Information...</translation>
    </message>
    <message>
        <source>关于(&amp;A)…</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Start Recording</translation>
    </message>
    <message>
        <source>开始记录(&amp;R)…</source>
        <translation>Start &amp;Recording...</translation>
    </message>
    <message>
        <source>停止记录(&amp;R)（%1，%2 字节）</source>
        <translation>Stop &amp;Recording (%1, %2 bytes)</translation>
    </message>
    <message>
        <source>文件 %1 已存在。
把记录追加到文件末尾，还是替换文件？</source>
        <translation>The file %1 exists.
Append the recording to its end, or replace the file?</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Append</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>无法记录到文件 %1：%2</source>
        <translation>Cannot record to the file %1: %2</translation>
    </message>
    <message>
        <source>开始记录：%1</source>
        <translation>Recording started: %1</translation>
    </message>
    <message>
        <source>记录已停止：%1，%2 字节</source>
        <translation>Recording stopped: %1, %2 bytes</translation>
    </message>
    <message>
        <source>记录已停止：写入文件 %1 失败：%2。
已写入的 %3 字节保留在文件中。</source>
        <translation>Recording stopped: writing to the file %1 failed: %2.
The %3 bytes written stay in the file.</translation>
    </message>
    <message>
        <source>设置文件：%1</source>
        <translation>Settings file: %1</translation>
    </message>
    <message>
        <source>接收区容量</source>
        <translation>View Capacity</translation>
    </message>
    <message>
        <source>接收区最多保存的数据，单位 MiB（0 为本机默认值 %1 MiB）。
接收区满时丢弃最早的整行。</source>
        <translation>The most data the receive view keeps, in MiB (0 for this machine&apos;s default, %1 MiB).
When the view is full, its oldest whole lines are dropped.</translation>
    </message>
    <message>
        <source>版本号：V1.18</source>
        <translation>Version: V1.18</translation>
    </message>
    <message>
        <source>，等待设备返回</source>
        <translation>, waiting for the device to return</translation>
    </message>
    <message>
        <source>串口已恢复：%1</source>
        <translation>Port reconnected: %1</translation>
    </message>
    <message>
        <source>串口已恢复：Com%1 (%2)</source>
        <translation>Port reconnected: Com%1 (%2)</translation>
    </message>
    <message>
        <source>编码(&amp;E)</source>
        <translation>&amp;Encoding</translation>
    </message>
    <message>
        <source>GB18030(&amp;G)</source>
        <translation>&amp;GB18030</translation>
    </message>
    <message>
        <source>UTF-8(&amp;U)</source>
        <translation>&amp;UTF-8</translation>
    </message>
    <message>
        <source>Latin-1 (ISO 8859-1)(&amp;L)</source>
        <translation>&amp;Latin-1 (ISO 8859-1)</translation>
    </message>
    <message>
        <source>绘图(&amp;P)…</source>
        <translation>&amp;Plot...</translation>
    </message>
    <message>
        <source>所选内容过大（%1 MB），未复制到剪贴板；可用“保存显示数据”保存</source>
        <translation>The selection is too large (%1 MB) and was not copied to the clipboard; use “Save view” to save it</translation>
    </message>
    <message>
        <source>正在保存显示数据…</source>
        <translation>Saving the view…</translation>
    </message>
    <message>
        <source>正在查找…</source>
        <translation>Searching…</translation>
    </message>
</context>
<context>
    <name>tarsimo::plot::PlotWindow</name>
    <message>
        <source>绘图</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>时间（秒）</source>
        <translation>Time (s)</translation>
    </message>
    <message>
        <source>样本序号</source>
        <translation>Sample number</translation>
    </message>
    <message>
        <source>Y 自动</source>
        <translation>Auto Y</translation>
    </message>
    <message>
        <source>每条曲线保留的样本数</source>
        <translation>Samples kept per curve</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>导出 CSV…</source>
        <translation>Export CSV...</translation>
    </message>
    <message>
        <source>导出 PNG…</source>
        <translation>Export PNG...</translation>
    </message>
    <message>
        <source>X 轴：</source>
        <translation>X axis:</translation>
    </message>
    <message>
        <source>最小</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>最大</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>保留样本：</source>
        <translation>Keep:</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>跳过 %1 行</source>
        <translation>Lines skipped: %1</translation>
    </message>
    <message>
        <source>无法生成图片</source>
        <translation>the picture could not be made</translation>
    </message>
    <message>
        <source>导出 CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>导出 PNG</source>
        <translation>Export PNG</translation>
    </message>
    <message>
        <source>无法写入文件 %1：%2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>列 %1</source>
        <translation>Column %1</translation>
    </message>
</context>
<context>
    <name>tarsimo::port::NetHints</name>
    <message>
        <source>波特率</source>
        <translation>baud rate</translation>
    </message>
    <message>
        <source>数据位</source>
        <translation>data bits</translation>
    </message>
    <message>
        <source>校验位</source>
        <translation>parity</translation>
    </message>
    <message>
        <source>流控</source>
        <translation>flow control</translation>
    </message>
    <message>
        <source>停止位</source>
        <translation>stop bits</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>找不到网络端口 %1 的主机。</source>
        <translation>The host of the network port %1 cannot be found.</translation>
    </message>
    <message>
        <source>网络端口 %1 拒绝了连接（服务器未运行或端口号不对）。</source>
        <translation>The network port %1 refused the connection (its server is not running, or the port number is wrong).</translation>
    </message>
    <message>
        <source>网络端口 %1 在 %2 秒内没有应答。</source>
        <translation>The network port %1 did not answer within %2 seconds.</translation>
    </message>
    <message>
        <source>网络端口 %1 的服务器关闭了连接（端口可能正被别人使用）。</source>
        <translation>The server of the network port %1 closed the connection (someone else may be using the port).</translation>
    </message>
    <message>
        <source>%1 不接受 RFC 2217 串口控制；只传字节请用 tcp:// 地址。</source>
        <translation>%1 does not take RFC 2217 serial port control; for bytes only, use a tcp:// address.</translation>
    </message>
    <message>
        <source>网络端口 %1：%2</source>
        <translation>Network port %1: %2</translation>
    </message>
    <message>
        <source>网络端口 %1 不接受%2 %3。</source>
        <translation>The network port %1 does not take %2 %3.</translation>
    </message>
    <message>
        <source>网络端口 %1 不接受%2 %3，答复为 %4。</source>
        <translation>The network port %1 does not take %2 %3; it answered %4.</translation>
    </message>
    <message>
        <source>网络端口地址 %1 格式不对，应为 rfc2217://主机:端口 或 tcp://主机:端口。</source>
        <translation>The network port address %1 is malformed; write rfc2217://host:port or tcp://host:port.</translation>
    </message>
</context>
<context>
    <name>tarsimo::port::OpenHints</name>
    <message>
        <source>请检查设备及其所在文件夹的权限。</source>
        <translation>Check the permissions of the device and of its folder.</translation>
    </message>
    <message>
        <source>请给属主读写权限（chmod u+rw %1）。</source>
        <translation>Give the owner read and write permission (chmod u+rw %1).</translation>
    </message>
    <message>
        <source>权限位已允许当前用户读写，是别的访问控制（如 ACL 或安全模块）拒绝了打开。</source>
        <translation>The permission bits let the current user read and write; another access control (such as an ACL or a security module) refused the opening.</translation>
    </message>
    <message>
        <source>请让管理员把设备交给一个专用的组（如 dialout，可用 udev 规则）并给该组读写权限。</source>
        <translation>Ask the administrator to give the device to a group of its own (such as dialout, with a udev rule) and give that group read and write permission.</translation>
    </message>
    <message>
        <source>当前用户 %1 已在 %2 组中，但本次登录还未生效：请重新登录。</source>
        <translation>The current user %1 is in the group %2, but not yet in this login session: log in again.</translation>
    </message>
    <message>
        <source>请把当前用户加入 %1 组（sudo usermod -aG %1 %2），然后重新登录。</source>
        <translation>Add the current user to the group %1 (sudo usermod -aG %1 %2), then log in again.</translation>
    </message>
    <message>
        <source>请给属组读写权限（sudo chmod g+rw %1）。</source>
        <translation>Give the group read and write permission (sudo chmod g+rw %1).</translation>
    </message>
    <message>
        <source>请给属组读写权限（sudo chmod g+rw %1），然后重新登录，让 %2 组生效。</source>
        <translation>Give the group read and write permission (sudo chmod g+rw %1), then log in again so that the group %2 takes effect.</translation>
    </message>
    <message>
        <source>请给属组读写权限（sudo chmod g+rw %1），并把当前用户加入 %2 组（sudo usermod -aG %2 %3），然后重新登录。</source>
        <translation>Give the group read and write permission (sudo chmod g+rw %1), add the current user to the group %2 (sudo usermod -aG %2 %3), then log in again.</translation>
    </message>
    <message>
        <source>无权打开 %1（属主 %2，属组 %3，权限 %4）。</source>
        <translation>No permission to open %1 (owner %2, group %3, mode %4).</translation>
    </message>
    <message>
        <source>无权打开 %1。</source>
        <translation>No permission to open %1.</translation>
    </message>
    <message>
        <source>%1 正被进程 %2 使用。</source>
        <translation>%1 is in use by process %2.</translation>
    </message>
    <message>
        <source>%1 正被进程 %2（%3）使用。</source>
        <translation>%1 is in use by process %2 (%3).</translation>
    </message>
</context>
<context>
    <name>tarsimo::portsetup::PortReopen</name>
    <message>
        <source>串口不存在或被占用。</source>
        <translation>The port does not exist or is in use.</translation>
    </message>
</context>
<context>
    <name>tarsimo::portsetup::TComSelectForm</name>
    <message>
        <source>  (console)</source>
        <translation>  (console)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Select Port</source>
        <translation>Select Port</translation>
    </message>
    <message>
        <source>The configured serial port is not valid.</source>
        <translation>The configured serial port is not valid.</translation>
    </message>
    <message>
        <source>Please choose another port.</source>
        <translation>Please choose another port.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>或输入网络端口：rfc2217://主机:端口 或 tcp://主机:端口</source>
        <translation>Or type a network port: rfc2217://host:port or tcp://host:port</translation>
    </message>
    <message>
        <source>网络端口地址 %1 格式不对，应为 rfc2217://主机:端口 或 tcp://主机:端口。</source>
        <translation>The network port address %1 is malformed; write rfc2217://host:port or tcp://host:port.</translation>
    </message>
</context>
<context>
    <name>tarsimo::receive::Receiver</name>
    <message>
        <source>接收区已满，最早的数据已丢弃</source>
        <translation>The receive view is full; the oldest data was dropped</translation>
    </message>
    <message>
        <source>内存不足，已丢弃 %1 字节</source>
        <translation>Out of memory; %1 bytes dropped</translation>
    </message>
    <message>
        <source>[已丢弃 %1 字节：内存不足]</source>
        <translation>[%1 bytes dropped: out of memory]</translation>
    </message>
    <message>
        <source>接收：</source>
        <translation>Recv: </translation>
    </message>
</context>
<context>
    <name>tarsimo::receive::TFindDialog</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>查找内容(&amp;N):</source>
        <translation>Fi&amp;nd what:</translation>
    </message>
    <message>
        <source>全字匹配(&amp;W)</source>
        <translation>Match &amp;whole word</translation>
    </message>
    <message>
        <source>区分大小写(&amp;C)</source>
        <translation>Match &amp;case</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>向上(&amp;U)</source>
        <translation>&amp;Up</translation>
    </message>
    <message>
        <source>向下(&amp;D)</source>
        <translation>&amp;Down</translation>
    </message>
    <message>
        <source>查找下一个(&amp;F)</source>
        <translation>&amp;Find Next</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>没有查到相应数据。</source>
        <translation>No matching data found.</translation>
    </message>
</context>
<context>
    <name>tarsimo::receive::TaskProgress</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tarsimo::transmit::Sender</name>
    <message>
        <source>发送：</source>
        <translation>Sent: </translation>
    </message>
    <message>
        <source>串口未打开。</source>
        <translation>The port is not open.</translation>
    </message>
</context>
</TS>
