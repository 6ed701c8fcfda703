<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>BandTable</name>
    <message>
        <source>AM - Mittelwelle</source>
        <translation>AM - Medium wave</translation>
    </message>
    <message>
        <source>120-m-Band 2300-2495 KHz</source>
        <translation>120 m band 2300-2495 kHz</translation>
    </message>
    <message>
        <source>Zwischenbereich 2495-3200 Khz</source>
        <translation>Between bands 2495-3200 kHz</translation>
    </message>
    <message>
        <source>90-m-Tropenband 3200-3400 Khz</source>
        <translation>90 m tropical band 3200-3400 kHz</translation>
    </message>
    <message>
        <source>Zwischenbereich 3400-3900</source>
        <translation>Between bands 3400-3900</translation>
    </message>
    <message>
        <source>75-m-Tropenband 3900-4000</source>
        <translation>75 m tropical band 3900-4000</translation>
    </message>
    <message>
        <source>Zwischenbereich 4000-4750</source>
        <translation>Between bands 4000-4750</translation>
    </message>
    <message>
        <source>60-m-Tropenband 4750-5060</source>
        <translation>60 m tropical band 4750-5060</translation>
    </message>
    <message>
        <source>Zwischenbereich 5060-5900</source>
        <translation>Between bands 5060-5900</translation>
    </message>
    <message>
        <source>49-m-Band 5900-6200</source>
        <translation>49 m band 5900-6200</translation>
    </message>
    <message>
        <source>Zwischenbereich 6200-7100</source>
        <translation>Between bands 6200-7100</translation>
    </message>
    <message>
        <source>41-m-Band 7100-7350</source>
        <translation>41 m band 7100-7350</translation>
    </message>
    <message>
        <source>Zwischenbereich 7355-9400</source>
        <translation>Between bands 7355-9400</translation>
    </message>
    <message>
        <source>31-m-Band 9400-9900</source>
        <translation>31 m band 9400-9900</translation>
    </message>
    <message>
        <source>Zwischenbereich 9900-11600</source>
        <translation>Between bands 9900-11600</translation>
    </message>
    <message>
        <source>25-m-Band 11600-12100</source>
        <translation>25 m band 11600-12100</translation>
    </message>
    <message>
        <source>Zwischenbereich 12100-13570</source>
        <translation>Between bands 12100-13570</translation>
    </message>
    <message>
        <source>22-m-Band 13570-13870</source>
        <translation>22 m band 13570-13870</translation>
    </message>
    <message>
        <source>Zwischenbereich 13870-15100</source>
        <translation>Between bands 13870-15100</translation>
    </message>
    <message>
        <source>19-m-Band 15100-15800</source>
        <translation>19 m band 15100-15800</translation>
    </message>
    <message>
        <source>Zwischenbereich 15800-17480</source>
        <translation>Between bands 15800-17480</translation>
    </message>
    <message>
        <source>16-m-Band 17480-17900</source>
        <translation>16 m band 17480-17900</translation>
    </message>
    <message>
        <source>Zwischenbereich 17900-21450</source>
        <translation>Between bands 17900-21450</translation>
    </message>
    <message>
        <source>13-m-Band 21450-21850</source>
        <translation>13 m band 21450-21850</translation>
    </message>
    <message>
        <source>11-m-Band 25670-26100</source>
        <translation>11 m band 25670-26100</translation>
    </message>
    <message>
        <source>Zwischenbereich 26100-30000</source>
        <translation>Between bands 26100-30000</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>FM - Ultrakurzwelle</source>
        <translation>FM - VHF</translation>
    </message>
    <message>
        <source>Receiver frequency in  KHz</source>
        <translation>Receiver frequency in kHz</translation>
    </message>
    <message>
        <source>&amp;Hilfe</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;contents</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <source>&amp;search</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>&amp;Hilfe benutzen</source>
        <translation>&amp;How to use help</translation>
    </message>
    <message>
        <source>Attention - Vorsicht - In the MemoWindow must be a trusted content before storing it_ es muss vor dem Speichern unbedingt eine gültige List im Fenster sein !!!</source>
        <translation>Attention: the listing must hold a list you trust before it is stored!</translation>
    </message>
    <message>
        <source>typical distance of broadcasters in current band</source>
        <translation>Typical distance of broadcasters in the current band</translation>
    </message>
    <message>
        <source>Typical distance of broadcasters in current band</source>
        <translation>Typical distance of broadcasters in the current band</translation>
    </message>
    <message>
        <source>MemoWindow Clear</source>
        <translation>Clear listing</translation>
    </message>
    <message>
        <source>LoadAndStore from ChannelList</source>
        <translation>Load stations from channel list</translation>
    </message>
    <message>
        <source>ReadAndShow ChannelList</source>
        <translation>Show channel list</translation>
    </message>
    <message>
        <source>StoreAllTo ChannelList</source>
        <translation>Store listing to channel list</translation>
    </message>
    <message>
        <source>Directory c:\</source>
        <translation>Folder c:\</translation>
    </message>
</context>
<context>
    <name>HelpTexts</name>
    <message>
        <source>Installieren Sie die *.exe in ein Verzeichnis Ihrer Wahl. Die variablen Senderlisten sind über Read and Write erreichbar, bzw. verwaltbar. Besthende Listen sind über Ihren Systemdrucker ausdruckbar</source>
        <translation>Install the program in a folder of your choice. The station lists are read and written with the list buttons, and an existing list can be printed on your system printer.</translation>
    </message>
    <message>
        <source> Kopieren Sie diese Senderliste radiosta.txt in das Wurzelverzeichnis c:\ . Danach starten Sie das  Programm einfach mit Doppelklick vom Programm-Manager aus. Dann wird durch LoadAndStore der Listeninhalt gelesen. Mit ´Program Channels´ Kanäle belegen</source>
        <translation>Copy the station list radiosta.txt into the root folder c:\ . Then start the program with a double click. "LoadAndStore" reads the list; "Program Channels" puts it on the memory buttons.</translation>
    </message>
    <message>
        <source>Sie können sich eigene Senderlisten unter verschiedenen Namen anlegen, z.B. SW1, SW2, 80m oder 40m, und diese einlesen. Die Anzeige des Frequenzbereichs nennt nur allgemeine Bereiche.</source>
        <translation>You can keep station lists of your own under different names, e.g. SW1, SW2, 80m or 40m, and read them in. The band shown above the display names general ranges only.</translation>
    </message>
    <message>
        <source>Die Gestaltung der PLL erfolgt durch Sie. Die Belegung der seriellen Schnittstelle ist wie folgt: TxD=Data,RTS=DLEN,DTR=CLB entsprechend dem SAA1057/LM7001 Datenblatt. Die Clockrate lässt sich im unteren rechten Steuerfeld anpassen</source>
        <translation>You design the PLL yourself. The serial port carries the bus as follows: TxD = DATA, RTS = DLEN, DTR = CLB, as in the SAA1057/LM7001 data sheets. The clock rate is set in the lower right control field.</translation>
    </message>
    <message>
        <source>Die Auslegung des Empfängers mit den entspr. Kreisbemessungen für den VCO und einem entpr. Varaktor müssen Sie ebenfalls selbst vornehmen. Entnehmen Sie dies bitte einschlägiger Literatur. Fragen bitte an plltuner@users.noreply.github.com</source>
        <translation>The receiver, with its tuned circuits for the VCO and a suitable varactor, is your own design too; see the literature on it. Questions to plltuner@users.noreply.github.com</translation>
    </message>
    <message>
        <source>Nutzungsbedingungen: PLL Tuner ist freie Software unter der GNU General Public License, Version 3 oder (nach Ihrer Wahl) jeder späteren Version (GPL-3.0-or-later).</source>
        <translation>Terms of use: PLL Tuner is free software under the GNU General Public License, version 3 or (at your option) any later version (GPL-3.0-or-later).</translation>
    </message>
    <message>
        <source>Sie dürfen das Programm für jeden Zweck nutzen, kopieren, verändern, weitergeben und verkaufen, allein oder zusammen mit Hardware- oder Softwareprodukten, nach den Bedingungen dieser Lizenz.</source>
        <translation>You may use the program for any purpose, and copy, change, pass on and sell it, alone or together with hardware or software products, under the terms of that licence.</translation>
    </message>
    <message>
        <source>Wer es weitergibt, gibt seinen Quelltext unter denselben Bedingungen weiter. Es gibt keine Gewährleistung.</source>
        <translation>Whoever passes it on passes on its source code under the same terms. It comes with no warranty.</translation>
    </message>
</context>
<context>
    <name>Refresh</name>
    <message>
        <source>Frequenz in KHz</source>
        <translation>Frequency in kHz</translation>
    </message>
    <message>
        <source>Frequenz in MHz</source>
        <translation>Frequency in MHz</translation>
    </message>
</context>
<context>
    <name>StationHandlers</name>
    <message>
        <source>Datei existiert nicht</source>
        <translation>File does not exist</translation>
    </message>
</context>
</TS>
